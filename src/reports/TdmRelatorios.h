#pragma once
#include <QString>
#include <memory>

#include "platform/reportengine/Report.h"

class Tdm;

// The report-layout module: loads the stored default layout of a report before each print and opens
// the layout manager. Windows are asked for through the ui ports:
//   "TFRelatorioImp"  params "nomes", "datas" (the default layouts, in name order);
//                     values "LINHA" (the line picked, 0-based) and "NOME" (its name)
//   "TFRelatorio"     params "gerenciador" (a GerenciadorLayout*); closes when the user leaves
namespace relatorios {

class TdmRelatorios {
 public:
  explicit TdmRelatorios(Tdm& dm);

  // Loads the default stored layout of `formulario`'s report `relatorio` into it: one default row is
  // loaded; several are offered in the chooser; none leaves the report with the layout it holds. A stored
  // layout that is no valid template is reported and the report keeps its layout. Returns the name of the
  // layout loaded, empty when the report keeps its own. With the client field DATAHORAREL "S" the page
  // footer gets the stamp. OperationAborted when several defaults exist and none was chosen.
  QString CarregarLayoutPadrao(const QString& formulario, report::Report& relatorio);

  // Loads the stored layout of that name (any row of the report); AppError when there is none.
  void CarregarLayout(const QString& formulario, report::Report& relatorio, const QString& nome);

  // Opens the manager over `relatorio` (the working report) with `original` as the reference report.
  void AbrirGerenciadorLayout(const QString& formulario, const QString& arquivo, report::Report& original,
                              report::Report& relatorio);

  // The footer stamp: program, version and script number, date and time, user.
  static void carimbaRodape(report::Report& relatorio, const QString& programa, const QString& versao,
                            const QString& script, const QString& usuario, const QDateTime& agora);

 private:
  // Loads a stored template; false (after a message) when it is not a valid one.
  bool aplica(report::Report& relatorio, const QByteArray& layout, const QString& nome);
  void carimba(report::Report& relatorio, const QString& script);
  Tdm& dm_;
};

}  // namespace relatorios
