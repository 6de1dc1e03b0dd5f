#pragma once
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "generator/ArquivoSiope.h"
#include "generator/Periodo.h"
#include "generator/PlanoDeLeitura.h"
#include "generator/Statements.h"
#include "generator/TTela.h"
#include "platform/dataset/ClientDataSet.h"

class Tdm;
class RelatoriosGeracao;

// The SIOPE generator: checks the window's inputs and the relationship tables, then sums the revenue
// and the expense figures of the period into work documents and writes the SIOPE file from them.
class TdmGeradorBimestral {
 public:
  explicit TdmGeradorBimestral(Tdm& dm);
  ~TdmGeradorBimestral();

  // The input check; false (after its message) when the run must not start.
  bool VERIFICA_TELA(TTela& tela);
  // What a run with the window's choices would leave out of the file without refusing to start: the
  // records of sub-function 365 marked neither creche nor pré-escola, one text each with its amounts.
  // After VERIFICA_TELA. The window asks whether to go on (Yes by default); every run lists them among
  // its status rows.
  QStringList avisosDaGeracao(const TTela& tela);
  // The window's question before the run when there are such warnings; true to go on.
  bool CONFIRMA_AVISOS(const TTela& tela);
  // The run; true only when it reaches its end with the file complete.
  bool GERA_ARQUIVO(TTela& tela);

  // Whether the last run had to stop writing a part of the file (the file is incomplete).
  bool arquivoIncompleto() const { return arquivoIncompleto_; }
  // Whether the last run failed on a file: the SIOPE file (or its lock) could not be created, written or
  // put in place. The command line's file error.
  bool falhaDeArquivo() const { return arquivoIncompleto_ || erroDeArquivo_; }

  // CAMINHO of the generator's settings file, shown when the window opens.
  static QString LER_CAMINHO();

  // Where reports go; without one the offers are still made but nothing is shown.
  void setRelatorios(RelatoriosGeracao* relatorios) { relatorios_ = relatorios; }
  // How the SIOPE file is opened for writing (tests hand a failing device).
  void setAbridorArquivo(ArquivoSiope::Abridor abridor) { abridor_ = std::move(abridor); }
  // The decimal separator of the amounts; the user's regional settings unless set.
  void setSeparadorDecimal(const QString& separador) { separadorDecimal_ = separador; }
  // Benchmarks and tests only (no command or window offers it): read every figure with the literal
  // statement sequence, one query per expense query and account, instead of the run's own plan.
  void setPlanoLiteral(bool literal) { planoLiteral_ = literal; }
  // Takes the file opener, the decimal separator and the plan of another generator (a worker thread's
  // own one runs with the settings the window's has).
  void copiaAjustes(const TdmGeradorBimestral& outro) {
    abridor_ = outro.abridor_;
    separadorDecimal_ = outro.separadorDecimal_;
    planoLiteral_ = outro.planoLiteral_;
  }

  // What a run has worked out so far, in the suite's names; only the run writes it.
  struct RunState {
    QString FILTRO_CONTAS;             // the state's condition on the revenue records (RECDIS.CODRE)
    QString FILTRO_CONTAS_DED;         // the state's condition on the deductions (D.CODRE_REF)
    QString FILTRO_RECURSO;            // own resources: the resource clause of the first expense section
    QString FILTRO_RECURSO_VINCULADO;  // linked resources: the resource clause of the third section
    QString FILTRO_SALARIO;            // the salário-educação clause of the section being summed
    bool SALARIO_ENTRA = false;        // whether that section takes the salário-educação resources or leaves them out
    QString DTI;                       // first day of the period, dd/mm/yyyy
    QString DTF;                       // last day of the period, dd/mm/yyyy
    QString ANO;                       // the exercise year
    QString est;                       // the municipality's state
    QString D = QStringLiteral(";");   // the field separator of the SIOPE file
    QString PathCSV;                   // the SIOPE file as typed in the window
    int I = 0;                         // rows counted by the current step, shown in its status row
    QString STATUS_TXT;                // how the current status row ends: "1" done, "3" nothing found
    QString ARQUIVO_SIOPE_DESPESA = QStringLiteral("SIOPE_DESPESA_2017.XML");  // SIOPE's expense code list
    QString PREFIXO;                   // PREFIXO of the revenue lines
    QString PLANILHA;                  // PLANILHA of the revenue lines
    QString CODIGO_VALIDO;             // the revenue code being summed
  };
  const RunState& runState() const { return state_; }

 private:
  struct Consulta;  // one query of an expense section
  enum class Secao { Proprios, Fundeb, Vinculado, Salario };

  // The steps of a run
  void GERA_RECEITAS();
  void GERA_DESPESAS();
  void avisaFichas365SemMarca();  // the warning rows of the status list
  void CRIA_DOC_RECEITA();
  void CRIA_DOC_DESPESA();
  bool VERIFICA_366();
  bool VERIFICA_FONCODIGO();
  bool VERIFICA_FILTRO_VINCULO();
  void MONTA_FILTRO_SALARIO();
  QString filtroSalario(bool entra);  // the salário-educação clause, taking those resources or leaving them out
  QStringList LISTA_CODIGOS(const QString& sql);  // the first column of every row
  void STATUS_ARQUIVO(const QString& caption, const QString& estado);
  void GAUGE(TTela::Gauge gauge, int posicao, bool passo, int maximo);

  // Expense sections
  struct Filtros {
    statements::ExpenseFilter atual;     // the section query
    statements::ExpenseFilter seguinte;  // the following year's appropriation of an account it finds
  };
  Filtros filtrosDaConsulta(Secao secao, const Consulta& c, const QString& salario) const;
  void executaSecao(Secao secao, const QString& caption, const QList<Consulta>& consultas, ClientDataSet& doc);
  void SOMA_DESPESA(Secao secao, const Consulta& c, ClientDataSet& doc);
  void SOMA_ORCADO_SEGUINTE(ClientDataSet& doc, const QString& codigo, const QString& campo, const Consulta& c,
                            const statements::ExpenseFilter& filtro, const QString& tipoDaLinha);
  void COPIA_FUNDEB(ClientDataSet& doc, const Consulta& c, const statements::ExpenseFilter& filtro);

  // Revenue
  int somaReceitas(QSqlDatabase db, const QString& dataIni, bool seguinte);

  // Writing the file: one step per kind, each line checked against SIOPE's list before it is written.
  struct PassoDeEscrita {
    QString caption;
    QString documento;
    QString ordem;
    QString naoRelacionadas;
    QStringList valores;
    std::function<bool(const QString& codigo)> conhecido;
    std::function<QVariantList(const ClientDataSet& doc)> naoRelacionada;  // the row of the unrelated document
    std::function<void(ClientDataSet& naoRelacionadas)> oferece;
  };
  bool passoDeEscrita(const PassoDeEscrita& passo);
  bool escreveReceitas();
  bool escreveDespesas();
  void ofereceRelatorioReceitas(ClientDataSet& naoRelacionadas);
  void ofereceRelatorioDespesas(ClientDataSet& naoRelacionadas);
  void imprimeRelatorios();

  // Checks and connections
  bool verificaRelacionamentos();
  int conta(QSqlDatabase db, const QString& sql);
  QSqlDatabase conexaoSeguinte();
  std::unique_ptr<PlanoDeLeitura> criaPlano();
  bool carregaLista(const QString& arquivo);
  QString documento(const QString& nome) const;
  QString entidade() const;                      // the entity code as typed, trimmed
  std::optional<qint64> codigoEntidade() const;  // the entity code; none: every entity
  QString siapc();
  QString recusaEntidade(const QString& empresa);
  void encerraIncompleto(const QString& motivo);

  Tdm& dm_;
  RunState state_;
  TTela* tela_ = nullptr;
  Periodo periodo_;
  std::unique_ptr<ArquivoSiope> arquivo_;
  ArquivoSiope::Abridor abridor_;
  QString separadorDecimal_;
  RelatoriosGeracao* relatorios_ = nullptr;
  ClientDataSet QrAux1;  // the SIOPE code list of the part being written
  QString conexaoSeg_;
  std::unique_ptr<PlanoDeLeitura> plano_;  // where the run in progress reads its figures
  bool planoLiteral_ = false;
  int linhaStatus_ = -1;
  int parteMax_ = 0, partePos_ = 0, todosMax_ = 0, todosPos_ = 0;
  bool arquivoIncompleto_ = false;
  bool erroDeArquivo_ = false;
  QString listaAusente_;        // the SIOPE code list that was missing: that kind is not in the file
  bool interrompivel_ = false;  // from the start of a run until its file is in place
};
