// A signal never says "yes": SIGTERM or SIGINT that arrives while a question waits for its answer closes
// the program with the answer that writes nothing, whatever the box's default. Each question that would
// write is opened by the program's own windows in a process of its own (this test program, run again for
// one scenario), the real signal is sent from outside once the box is on the screen, and the database (or
// the file a run would write) is compared before and after.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSqlRecord>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>

#include "GuiAmbiente.h"
#include "Municipio.h"
#include "Processos.h"
#include "app/EncerramentoPorSinal.h"
#include "app/Programa.h"
#include "app/QtUserInterface.h"
#include "app/RegrasPrincipal.h"
#include "app/TfrmGerarBimestral.h"
#include "app/TfrmPrincipalSIOPE2018.h"
#include "data/Tdm.h"
#include "platform/ui/UserInterface.h"
#include "relationship/widgets/TFRelacionaSIOPE.h"
#include "relationship/widgets/TFRelacionar.h"
#include "reports/ArmazemLayouts.h"
#include "reports/GerenciadorLayout.h"
#include "reports/LayoutDespesa.h"
#include "reports/RelatorioDespesa.h"

namespace {

const char* const kCaso = "QUAX_PERGUNTA_CASO";
const char* const kPasta = "QUAX_PERGUNTA_PASTA";
const char* const kSaida = "QUAX_PERGUNTA_SAIDA";
const QByteArray kAberta = "PERGUNTA ABERTA";
const QString kMeuLayout = QStringLiteral("MEU LAYOUT");

// A question of the program, how the scenario reaches it, and what it would write.
struct Caso {
  const char* nome;
  QString pergunta;                                       // the beginning of its text
  std::function<void(TfrmPrincipalSIOPE2018&)> cenario;   // in the child: opens the question
  QString estado;                                         // SQL whose rows must stay as they were
};

// Runs `acao` on the box whose text begins with `texto` once it is on the screen (inside its own loop).
void quandoCaixa(const QString& texto, std::function<void(QMessageBox*)> acao) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, texto, acao] {
    auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!caixa || !caixa->isVisible() || !caixa->text().startsWith(QString(texto).replace('\r', '\n'))) return;
    timer->stop();
    timer->deleteLater();
    acao(caixa);
  });
  timer->start();
}

// The relationship editor of the revenue, every code cleared ("Limpar Todos [SIOPE]"), then `depois`.
void relacionamentoReceita(TfrmPrincipalSIOPE2018& p, std::function<void(TFRelacionar&)> depois) {
  quandoModal([depois](QWidget* w) {
    auto* editor = qobject_cast<TFRelacionar*>(w);
    if (!editor) return;
    editor->LimparTodosSIOPE1Click();
    depois(*editor);
  });
  p.mnuReceita->trigger();
}

// The expense-field window inside the main window ("Yes" to the question before it), every field cleared.
TFRelacionaSIOPE* camposDaDespesa(TfrmPrincipalSIOPE2018& p) {
  quandoCaixa(principal::kPerguntaCamposDespesa, [](QMessageBox* caixa) { caixa->button(QMessageBox::Yes)->click(); });
  p.mnuCamposDespesaClick();
  auto* campos = qobject_cast<TFRelacionaSIOPE*>(p.embutida());
  if (campos) campos->limpaTodos();

  return campos;
}

// The layout manager of the expense report over the stored layouts, "MEU LAYOUT" selected.
void gerenciador(const std::function<void(relatorios::GerenciadorLayout&)>& acao) {
  std::unique_ptr<report::Report> relatorio = layoutdespesa::Relatorio();
  relatorios::GerenciadorLayout g(Tdm::dm()->Conexao(), TRelatorioDespesa::kFormulario, QString(), *relatorio,
                                  *relatorio);
  g.PreencheRelatorios();
  if (g.Seleciona(kMeuLayout)) acao(g);
}

const QString kPendentes = QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?");
const QString kRelacaoReceita = QStringLiteral("SELECT FICHA, CONTA_SIOPE FROM RECDIS ORDER BY FICHA");
const QString kCamposDespesa = QStringLiteral("SELECT FICHA, SIOPE_ID FROM DESDIS ORDER BY FICHA");
const QString kLayouts = QStringLiteral("SELECT PASTA, CODIGO, NOME, PADRAO, MODIFICADO FROM RB_RELATORIOS ORDER BY 1, 2");

const QList<Caso>& casos() {
  static const QList<Caso> lista = {
      {"RelacionamentoFechar", kPendentes,
       [](TfrmPrincipalSIOPE2018& p) { relacionamentoReceita(p, [](TFRelacionar& e) { e.btncancelarClick(); }); },
       kRelacaoReceita},
      {"RelacionamentoOutraPagina", kPendentes,
       [](TfrmPrincipalSIOPE2018& p) { relacionamentoReceita(p, [](TFRelacionar& e) { e.mudaPagina(1); }); },
       kRelacaoReceita},
      {"CamposDaDespesaAntesDeGerarSiope", kPendentes,
       [](TfrmPrincipalSIOPE2018& p) {
         if (camposDaDespesa(p)) p.btnGerarSiope->click();
       },
       kCamposDespesa},
      {"CamposDaDespesaFechar", kPendentes,
       [](TfrmPrincipalSIOPE2018& p) {
         if (TFRelacionaSIOPE* campos = camposDaDespesa(p)) campos->btnFecharClick();
       },
       kCamposDespesa},
      {"LayoutExcluir", QStringLiteral("Confirma Exclusão do Relatório Selecionado?"),
       [](TfrmPrincipalSIOPE2018&) { gerenciador([](relatorios::GerenciadorLayout& g) { g.Excluir(); }); }, kLayouts},
      {"LayoutOriginal", QStringLiteral("Tem certeza que deseja voltar o Layout Original ?"),
       [](TfrmPrincipalSIOPE2018&) { gerenciador([](relatorios::GerenciadorLayout& g) { g.Original(); }); }, kLayouts},
      // The generation window asks before a run that leaves amounts out of the file: the run would write.
      {"GerarComFichasSemMarca", QStringLiteral("Existem Fichas de Educação Infantil marcadas como nem"),
       [](TfrmPrincipalSIOPE2018& p) {
         p.btnGerarSiope->click();
         auto* janela = qobject_cast<TfrmGerarBimestral*>(p.embutida());
         if (!janela) return;
         janela->cboReferencia->setCurrentIndex(5);
         janela->edCaminho->setText(qEnvironmentVariable(kSaida));
         janela->btnGeraArq->click();
       },
       QString()},
  };
  return lista;
}

// The rows of `sql`, one text each.
QStringList linhas(QSqlDatabase db, const QString& sql) {
  QSqlQuery q = fb::exec(db, sql);
  QStringList out;
  while (q.next()) {
    QStringList valores;
    for (int i = 0; i < q.record().count(); ++i) valores << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
    out << valores.join('|');
  }
  return out;
}

void PrintTo(const Caso& caso, std::ostream* os) { *os << caso.nome; }

class PerguntaSobSinal : public ::testing::TestWithParam<Caso> {};

}  // namespace

// The child: the program on the installation the parent made, the scenario up to its question; it tells
// the parent when the box is open and ends as the program ends after a signal.
TEST(PerguntaSobSinalFilho, Cenario) {
  const QString nome = qEnvironmentVariable(kCaso);
  if (nome.isEmpty()) GTEST_SKIP() << "the scenario of PerguntaSobSinal, run in a process of its own";
  const auto caso = std::find_if(casos().begin(), casos().end(), [&](const Caso& c) { return nome == c.nome; });
  ASSERT_NE(caso, casos().end());
  app::encerraNosSinais();
  QtUserInterface janelas;
  ui::ScopedPort porta(&janelas);
  std::unique_ptr<Programa> programa = Programa::inicia({qEnvironmentVariable(kPasta), "MARIA", {}});
  ASSERT_TRUE(programa);
  programa->principal().show();
  processa();
  quandoCaixa(caso->pergunta, [](QMessageBox*) {
    std::fprintf(stdout, "\n%s\n", kAberta.constData());
    std::fflush(stdout);
  });
  caso->cenario(programa->principal());
  const int sinal = app::sinalDeEncerramento();
  programa.reset();
  std::fflush(stdout);
  std::_Exit(sinal ? 128 + sinal : 0);  // as the program ends: the status of the signal
}

TEST_P(PerguntaSobSinal, SigtermAnswersTheQuestionWithTheChoiceThatWritesNothing) {
  const Caso& caso = GetParam();
  TestInstallation inst;
  QString saida = inst.root() + "SIOPE.csv";
  QStringList antes;
  {
    Municipio municipio(inst);
    municipio.completo();
    // A layout of the user's, made the default, for the layout manager's questions.
    {
      std::unique_ptr<report::Report> relatorio = layoutdespesa::Relatorio();
      relatorios::ArmazemLayouts armazem(municipio.atual, TRelatorioDespesa::kFormulario, relatorio->name);
      armazem.carrega();
      ASSERT_TRUE(armazem.inclui(kMeuLayout, relatorio->templateBytes()));
      ASSERT_TRUE(armazem.seleciona(kMeuLayout));
      ASSERT_TRUE(armazem.marcaPadrao());
    }
    // The source groups of the fixture's records, which the expense-field window lists them by.
    for (const char* grupo : {"('001', 'RECURSOS ORDINÁRIOS')", "('002', 'FUNDEB')"})
      municipio.sql(municipio.atual, "UPDATE OR INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES " +
                                         QString::fromUtf8(grupo) + " MATCHING (FONGRUPO)");
    // Record 108 (sub-function 365) marked neither creche nor pré-escola, for the generation window's question.
    municipio.sql(municipio.atual, "UPDATE DESDIS SET EDCRECHE = 'N', EDPREESCOLA = 'N' WHERE FICHA = 108");
    if (!caso.estado.isEmpty()) antes = linhas(municipio.atual, caso.estado);
    const QStringList conexoes = {municipio.atual.connectionName(), municipio.seguinte.connectionName()};
    municipio.atual = municipio.seguinte = QSqlDatabase();
    for (const QString& c : conexoes) fb::close(c);
  }
  if (!caso.estado.isEmpty()) ASSERT_FALSE(antes.isEmpty());

  QProcess filho;
  QProcessEnvironment env = ambienteDosProgramas();
  env.insert(kCaso, caso.nome);
  env.insert(kPasta, inst.progFolder());
  env.insert(kSaida, saida);
  filho.setProcessEnvironment(env);
  filho.setProcessChannelMode(QProcess::SeparateChannels);
  filho.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=PerguntaSobSinalFilho.Cenario"});
  ASSERT_TRUE(filho.waitForStarted());
  QByteArray saidaDoFilho;
  QElapsedTimer relogio;
  relogio.start();
  while (!saidaDoFilho.contains(kAberta) && filho.state() == QProcess::Running && relogio.elapsed() < 60000) {
    filho.waitForReadyRead(200);
    saidaDoFilho += filho.readAllStandardOutput();
  }
  ASSERT_TRUE(saidaDoFilho.contains(kAberta)) << "the question never came up:\n"
                                              << saidaDoFilho.toStdString() << filho.readAllStandardError().toStdString();
  ::kill(pid_t(filho.processId()), SIGTERM);
  if (!filho.waitForFinished(30000)) {
    filho.kill();
    filho.waitForFinished();
    FAIL() << "the program did not end after SIGTERM";
  }
  EXPECT_EQ(filho.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(filho.exitCode(), 143) << (saidaDoFilho + filho.readAll()).toStdString();

  if (!caso.estado.isEmpty()) {
    QSqlDatabase db = inst.openCurrent();
    EXPECT_EQ(linhas(db, caso.estado), antes);
  } else {
    EXPECT_FALSE(QFile::exists(saida));
  }
}

INSTANTIATE_TEST_SUITE_P(Perguntas, PerguntaSobSinal, ::testing::ValuesIn(casos()),
                         [](const auto& info) { return std::string(info.param.nome); });
