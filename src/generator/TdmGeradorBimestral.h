#pragma once
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <exception>
#include <optional>

#include "generator/ArquivoSiope.h"
#include "generator/Periodo.h"
#include "generator/ReadingPlan.h"
#include "generator/RelatoriosGeracao.h"
#include "generator/Statements.h"
#include "generator/TTela.h"
#include "platform/dataset/ClientDataSet.h"

class Tdm;
namespace os {
class RunLock;
}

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
  QStringList generationWarnings(const TTela& tela);
  // The window's question before the run when there are such warnings; true to go on.
  bool CONFIRMA_AVISOS(const TTela& tela);
  // The run, every phase of it on the calling thread (the command line); true only when it reaches its end
  // with the file complete.
  bool GERA_ARQUIVO(TTela& tela);

  // Where the reading and writing phases of a run execute: the calling thread, or a worker thread while
  // the caller's thread goes on with its events (the generation window). run() returns when the phase has
  // ended, rethrowing what it threw.
  class PhaseRunner {
   public:
    virtual ~PhaseRunner() = default;
    virtual void run(const std::function<void()>& phase) = 0;
  };
  // The run split where it would ask something. Its phases (the run's own checks, the lock and the file;
  // the revenue; the expenses; putting the file in place) read and write and ask nothing: their messages
  // only inform, and each step moves a gauge, where a stopped run (os/StopRequest.h) ends. Between them,
  // on the calling thread: the offers of the reports of codes SIOPE will not import, and at the end the
  // check reports and the last message. After VERIFICA_TELA and CONFIRMA_AVISOS (on this generator or on
  // one whose checkedChoices() it took). True only when the run reaches its end with the file complete.
  bool runInPhases(TTela& tela, PhaseRunner& phases);

  // What VERIFICA_TELA worked out that a run goes by: the resource clauses of the expense sections (the
  // state's rule, or the user's selections). A run on another thread takes them as a copy.
  struct CheckedChoices {
    QString ownResources;
    QString linkedResources;
  };
  CheckedChoices checkedChoices() const { return {state_.FILTRO_RECURSO, state_.FILTRO_RECURSO_VINCULADO}; }
  void setCheckedChoices(const CheckedChoices& choices) {
    state_.FILTRO_RECURSO = choices.ownResources;
    state_.FILTRO_RECURSO_VINCULADO = choices.linkedResources;
  }

  // Whether the last run had to stop writing a part of the file (the file is incomplete).
  bool fileIncomplete() const { return fileIncomplete_; }
  // Whether the last run failed on a file: the SIOPE file (or its lock) could not be created, written or
  // put in place. The command line's file error.
  bool fileFailure() const { return fileIncomplete_ || fileError_; }

  // CAMINHO of the generator's settings file, shown when the window opens.
  static QString LER_CAMINHO();

  // Where reports go; without one the offers are still made but nothing is shown.
  void setReports(RelatoriosGeracao* relatorios) { reports_ = relatorios; }
  // How the SIOPE file is opened for writing (tests hand a failing device).
  void setFileOpener(ArquivoSiope::Abridor abridor) { opener_ = std::move(abridor); }
  // The decimal separator of the amounts; the user's regional settings unless set.
  void setDecimalSeparator(const QString& separador) { decimalSeparator_ = separador; }
  // Where a run reads its figures: the run's own plan (CombinedPlan) unless a benchmark or a test hands
  // another one (the literal statement sequence). No command or window offers it.
  using PlanFactory = std::function<std::unique_ptr<ReadingPlan>(
      const Periodo& periodo, ReadingPlan::Connection atual, ReadingPlan::Connection seguinte)>;
  void setReadingPlan(PlanFactory factory) { planFactory_ = std::move(factory); }
  // Takes the file opener, the decimal separator and the plan of another generator (a worker thread's
  // own one runs with the settings the window's has).
  void copySettings(const TdmGeradorBimestral& outro) {
    opener_ = outro.opener_;
    decimalSeparator_ = outro.decimalSeparator_;
    planFactory_ = outro.planFactory_;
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
  // A report of codes SIOPE will not import, offered between two phases: Yes to the question shows it.
  struct ReportOffer {
    QString question;
    std::shared_ptr<ClientDataSet> rows;  // in the order the report prints them
    QStringList captions;
    void (RelatoriosGeracao::*show)(ClientDataSet& rows, const QStringList& captions);
  };
  // How a run whose file was written ends: its last message, and the check reports' data when asked for
  // (read from the work documents while the run still holds the installation).
  struct RunEnding {
    bool incomplete = false;
    QString message;
    bool printReports = false;
    std::shared_ptr<ClientDataSet> revenue, expenses;
    QStringList revenueCaptions, expenseYears;
  };
  // The phases and the steps between them.
  bool startRun();
  bool finishRun(RunEnding& ending);
  bool closeRun(const RunEnding& ending);
  void offerReport(const std::optional<ReportOffer>& offer);
  bool phase(PhaseRunner& phases, const std::function<bool()>& body);
  bool betweenPhases(PhaseRunner& phases, const std::function<void()>& body);
  bool failRun(std::exception_ptr error);  // true when the error goes on to the caller
  void endRun();                           // the run's reads, lock and file end

  struct ExpenseQuery;  // one query of an expense section
  enum class Section { Own, Fundeb, Linked, Salary };

  // The steps of a run
  void GERA_RECEITAS(std::optional<ReportOffer>& offer);
  void GERA_DESPESAS(std::optional<ReportOffer>& offer);
  void listUnmarked365Records();  // the warning rows of the status list
  void CRIA_DOC_RECEITA();
  void CRIA_DOC_DESPESA();
  bool VERIFICA_366();
  bool VERIFICA_FONCODIGO();
  bool VERIFICA_FILTRO_VINCULO();
  void MONTA_FILTRO_SALARIO();
  QString salaryClause(bool entra);  // the salário-educação clause, taking those resources or leaving them out
  QStringList LISTA_CODIGOS(const QString& sql);  // the first column of every row
  void STATUS_ARQUIVO(const QString& caption, const QString& estado);
  void GAUGE(TTela::Gauge gauge, int posicao, bool passo, int maximo);

  // Expense sections
  struct Filters {
    statements::ExpenseFilter current;    // the section query
    statements::ExpenseFilter following;  // the following year's appropriation of an account it finds
  };
  Filters filtersOf(Section secao, const ExpenseQuery& c, const QString& salario) const;
  void runSection(Section secao, const QString& caption, const QList<ExpenseQuery>& consultas, ClientDataSet& doc);
  void SOMA_DESPESA(Section secao, const ExpenseQuery& c, ClientDataSet& doc);
  void SOMA_ORCADO_SEGUINTE(ClientDataSet& doc, const QString& codigo, const QString& campo, const ExpenseQuery& c,
                            const statements::ExpenseFilter& filtro, const QString& tipoDaLinha);
  void COPIA_FUNDEB(ClientDataSet& doc, const ExpenseQuery& c, const statements::ExpenseFilter& filtro);

  // Revenue
  int sumRevenue(QSqlDatabase db, const QString& dataIni, bool seguinte);

  // Writing the file: one step per kind, each line checked against SIOPE's list before it is written.
  struct WriteStep {
    QString caption;
    QString document;           // the work document written
    QString order;              // its rows' order in the file
    QString unrelatedDocument;  // where the codes SIOPE does not know are kept
    QStringList amounts;        // the value fields written
    std::function<bool(const QString& code)> known;
    std::function<QVariantList(const ClientDataSet& doc)> unrelatedRow;  // the row of the unrelated document
    std::function<ReportOffer(std::shared_ptr<ClientDataSet> unrelated)> offer;
  };
  bool writeStep(const WriteStep& passo, std::optional<ReportOffer>& offer);
  bool writeRevenue(std::optional<ReportOffer>& offer);
  bool writeExpenses(std::optional<ReportOffer>& offer);
  void readCheckReports(RunEnding& ending);  // the check reports' data sets
  void showCheckReports(const RunEnding& ending);

  // Checks and connections
  bool checkRelationships();
  int countRows(QSqlDatabase db, const QString& sql);
  QSqlDatabase followingConnection();
  std::unique_ptr<ReadingPlan> createPlan();
  bool loadCodeList(const QString& arquivo);
  QString documentPath(const QString& nome) const;
  QString entityText() const;                      // the entity code as typed, trimmed
  std::optional<qint64> entityCode() const;  // the entity code; none: every entity
  QString siapc();
  QString entityRefusal(const QString& empresa);
  void endIncomplete(const QString& motivo);

  Tdm& dm_;
  RunState state_;
  TTela* view_ = nullptr;
  Periodo period_;
  std::unique_ptr<ArquivoSiope> file_;
  std::unique_ptr<os::RunLock> lock_;  // held from the start of a run to its file in place
  ArquivoSiope::Abridor opener_;
  QString decimalSeparator_;
  RelatoriosGeracao* reports_ = nullptr;
  ClientDataSet QrAux1;  // the SIOPE code list of the part being written
  QString followingConnection_;
  std::unique_ptr<ReadingPlan> plan_;  // where the run in progress reads its figures
  PlanFactory planFactory_;  // empty: the run's own plan
  int statusRow_ = -1;
  int partMax_ = 0, partPos_ = 0, overallMax_ = 0, overallPos_ = 0;
  bool fileIncomplete_ = false;
  bool fileError_ = false;
  QString missingList_;        // the SIOPE code list that was missing: that kind is not in the file
  bool interruptible_ = false;  // from the start of a run until its file is in place
};
