#pragma once
#include <functional>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "data/Funcoes.h"
#include "platform/reportengine/Report.h"
#include "reports/Escopo.h"

class Tdm;

// The comparative of forecast against collected revenue ("COMPARATIVO DA RECEITA PREVISTA/ARRECADADA"),
// free of widgets: the window, the command line and the tests fill the same choices and print through the
// same steps. One row per revenue budget record from RECEITA_NIVEL; the rows are sorted in memory by the
// totalling levels chosen and every printed line is a group header with its group's totals.
namespace relatorios {

// The items of "Totalizar pelo Nível", in list order; item i drives report group i.
const QStringList& itensNivelReceita();

struct EscolhasReceita {
  QString dataInicial;  // dd/mm/yyyy, as typed
  QString dataFinal;
  QList<bool> niveis;   // one per item of itensNivelReceita(); missing items count as unchecked
  Escopo escopo = Escopo::Consolidado;
  QString empresa;      // editempresa
  QString grupo;        // edgrupo
  QString nomeGrupo;    // LBLGRUPO, printed as the page header's group label
  QString categoria;    // edcategoria as shown (mask applied, blanks where nothing was typed)
  QString categoriaVazia = QStringLiteral(".  .  .");  // edcategoria with nothing typed
  QString induso, fongrupo, vingrupo, vincodigo, fonteStn;
  QList<funcoes::ItemMarcado> tipos;   // ENS (budget-record types)
  QList<funcoes::ItemMarcado> fontes;  // ckFonCodigo ("code - name")
  QString titulo;       // Edit1
  QString layout;       // a stored layout to print with, by name; empty: the default one
};

// Where the report goes: the screen (preview) when both are empty.
struct SaidaRelatorio {
  QString pdf;
  QString xlsx;
};

// Which input a refused print points at (the window moves the focus there).
enum class Recusa { Nenhuma, Empresa, DataInicial, DataFinal, Niveis };

// The filter of the report query: SQL text (typed values quoted) and any values bound to "?" marks in it.
struct FiltroSql {
  QString texto;
  QVariantList valores;
};

class ComparativoReceita {
 public:
  static inline const QString kFormulario = QStringLiteral("frmconsolidacaocomparaReceita");
  static inline const QString kTitulo = QStringLiteral("COMPARATIVO DA RECEITA PREVISTA/ARRECADADA");

  explicit ComparativoReceita(Tdm& dm);
  ~ComparativoReceita();

  // The report with its built-in layout, as the window holds it between prints.
  report::Report& relatorio2() { return *relatorio_; }

  // "&Imprimir": checks the choices (messages through the ui port), loads the stored default layout,
  // sets the groups up, reads the rows and prints. Refusals return what to focus.
  Recusa Imprimir(const EscolhasReceita& escolhas, const SaidaRelatorio& saida = {});

  // The steps of the print, for the layout manager's preview and the tests.
  FiltroSql filtro(const EscolhasReceita& escolhas, const QString& condicaoEntidade) const;
  void configuraGrupos(const EscolhasReceita& escolhas);
  // The report query: the period's two dates bound first, then the filter's values.
  static QString textoConsulta(const QString& filtro);
  // Reads the rows of the period into the report's data pipeline ("query2"); AppError for a bad date.
  void carregaDados(const EscolhasReceita& escolhas, const FiltroSql& filtro);
  // The signatories of the entity at the end date (pipeline "PipeCargos").
  void carregaCargos(const EscolhasReceita& escolhas);
  void cabecalho(const EscolhasReceita& escolhas);  // entity, title, period, logo, footer text

  // The signatory fields offered to layouts.
  static QStringList camposCargos();

  // Runs the report's query: by default at once on the window's own context; a window hands it to a
  // StoppableWork (a context of its own on a thread of its own), so that its "Cancelar" can stop it.
  std::function<void(const std::function<void(Tdm&)>&)> consultas;

 private:
  Tdm& dm_;
  std::unique_ptr<report::Report> relatorio_;
};

// The built-in layout of relatorio2 (landscape Letter, seventeen groups, summary "TOTAL").
void montaLayoutReceita(report::Report& relatorio);
// What a layout of relatorio2 lacks for a print: groups 1 .. 17 (one per item of "Totalizar pelo Nível",
// taken by position) and the column heading "pcodigo". Empty when it fits.
QStringList faltasLayoutReceita(const report::Report& candidato);

}  // namespace relatorios
