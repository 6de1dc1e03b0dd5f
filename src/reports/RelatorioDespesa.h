#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <memory>

#include "platform/reportengine/Pipeline.h"
#include "platform/reportengine/Report.h"
#include "reports/FiltroDespesa.h"

class Tdm;

// What the expense comparative report window does with the database and the report, free of widgets:
// the reserve flag CADCLI.RD_DESPESANIVEL read when the window shows and written back when it closes,
// and the building of the report at "&Imprimir" (checks, groupings, entity scope, processed split,
// filter, the three queries with the reserve flag set for their time, the built-in or stored layout).
//
// The reserve flag is a setting of the whole suite: the queries see it set as the window asks, inside
// their own transaction, which is rolled back; the stored value (NULL included) never changes, however
// the print or the process ends.
class TRelatorioDespesa {
 public:
  explicit TRelatorioDespesa(Tdm& dm);
  ~TRelatorioDespesa();

  // Reads the reserve flag, keeping its first character ("T" when empty); true when reserve commitments
  // count ("Considerar Empenhos de Reserva" checked).
  bool FormShow();
  // Writes the flag kept at FormShow back.
  void FormClose();
  const QString& RD() const { return rd_; }

  // Where a print goes.
  struct Saida {
    enum class Tipo { Tela, Pdf, Xlsx } tipo = Tipo::Tela;
    QString arquivo;
  };

  // Building steps up to the report ready to print. False when a check stopped it (its message shown
  // through the ui port, the focus asked for through `foco`). Errors propagate; the flag is back.
  bool prepara(const filtrodespesa::Opcoes& opcoes);
  // Sends the prepared report to its output (the preview, a PDF or a spreadsheet).
  void imprime(const Saida& saida);
  // Releases the report data ("query2" closed).
  void fecha();
  // Opens the report data again for the layout manager's preview: the period and filter of the last
  // print, or before the first one a sample month (January 2013) without a filter. The reserve flag is not
  // touched.
  void reabre();
  // prepara, imprime and fecha; the data is released and the progress text emptied however it ends.
  bool BtnImprimirClick(const filtrodespesa::Opcoes& opcoes, const Saida& saida);

  report::Report& Relatorio() { return *relatorio_; }
  // The report data of the last prepara (nullptr when closed).
  const report::Pipeline* query2() const { return query2_.get(); }
  // The SQL filter of the last prepara.
  const QString& filtro() const { return filtro_; }

  // Loads the stored layout over `Relatorio` at the start of every print. By default the layout store's
  // default layout of this window (none stored: the report keeps the layout it has); the command line's
  // --layout puts a layout chosen by name here.
  std::function<void(report::Report&)> CarregarLayoutPadrao;
  // The progress label LMENSAGEM ("Calculando relatório. Aguarde...", empty when done) and the stages of
  // the query, for the window's wait text.
  std::function<void(const QString&)> LMENSAGEM;
  std::function<void(const QString&)> etapa;
  // Focus to a control ("DATAINICIAL", "DATAFINAL") after a refused date.
  std::function<void(const QString&)> foco;
  // Runs the report's queries: by default at once on the window's own context; a window hands them to a
  // StoppableWork (a context of its own on a thread of its own), so that its "Cancelar" can stop them.
  std::function<void(const std::function<void(Tdm&)>&)> consultas;

  static const QString kTitulo;  // "COMPARATIVO DA DESPESA AUT./REALIZ."
  // The window's name, under which its layouts are stored.
  static inline const QString kFormulario = QStringLiteral("frmconsolidacaoDespesaCat1");

 private:
  void configuraGrupos(const filtrodespesa::Opcoes& o);
  void configuraProcessado(bool separar);
  void consulta(const filtrodespesa::Opcoes& o, const QString& filtro);
  void mensagem(const QString& texto);

  Tdm& dm_;
  QString rd_ = QStringLiteral("T");
  std::unique_ptr<report::Report> relatorio_;
  std::shared_ptr<report::Pipeline> query2_;
  QString filtro_;
  QDate inicio_{2013, 1, 1}, fim_{2013, 1, 31};
};
