#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <random>

#include "GuiAmbiente.h"
#include "Municipio.h"
#include "app/Programa.h"
#include "app/TfrmGerarBimestral.h"
#include "app/TfrmPrincipalSIOPE2018.h"
#include "data/InstallationFiles.h"
#include "data/Tdm.h"
#include "generator/Checagens.h"
#include "generator/TdmGeradorBimestral.h"
#include "generator/PreflightCheck.h"
#include "platform/db/Firebird.h"
#include "platform/reportengine/Print.h"
#include "platform/reportengine/Render.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WindowRegistry.h"

namespace {

const QString kSucesso = "Arquivos Gerados Com Sucesso!";

QByteArray le(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The hand-made municipality, the program started on it and its generation window open.
class Janela : public ::testing::Test {
 protected:
  void SetUp() override {
    municipio = std::make_unique<Municipio>(inst);
    municipio->receitas2018();
    municipio->despesas2018();
    municipio->orcamento2019();
    municipio->listasSiope();
  }
  void TearDown() override {
    programa.reset();
    processa();
  }
  TfrmGerarBimestral& abre() {
    if (!programa) {
      programa = Programa::inicia({inst.progFolder(), "MARIA", {}});
      if (!programa) throw std::runtime_error("the program did not start");
      programa->principal().show();
      programa->principal().activateWindow();
      if (!QTest::qWaitForWindowActive(&programa->principal())) throw std::runtime_error("no active window");
    }
    programa->principal().btnGerarSiope->click();
    processa();
    auto* janela = qobject_cast<TfrmGerarBimestral*>(programa->principal().embutida());
    if (!janela) throw std::runtime_error("no generation window");
    janela->gerador().setDecimalSeparator(",");
    return *janela;
  }
  // The same run straight on the generator, as the command line makes it.
  QByteArray referencia(int indice, QStringList* resumo) {
    Tdm dm;
    TdmGeradorBimestral gerador(dm);
    gerador.setDecimalSeparator(",");
    TelaTeste t;
    t.indice = indice;
    t.caminho = inst.root() + "referencia.csv";
    ui::ScriptedUserInterface mudo;
    ui::ScopedPort p(&mudo);
    if (!gerador.VERIFICA_TELA(t) || !gerador.GERA_ARQUIVO(t)) throw std::runtime_error("reference run failed");
    *resumo = t.resumo();
    return le(t.caminho);
  }
  static QStringList resumo(const QTreeWidget& lista) {
    QStringList out;
    for (int i = 0; i < lista.topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = lista.topLevelItem(i);
      out << QString("%1|%2|%3").arg(item->text(0)).arg(item->data(0, Qt::UserRole).toInt()).arg(item->text(1));
    }
    return out;
  }

  TestInstallation inst;
  std::unique_ptr<Municipio> municipio;
  ui::ScriptedUserInterface tela;
  ui::ScopedPort port{&tela};
  std::unique_ptr<Programa> programa;
};

}  // namespace

TEST_F(Janela, OpensWithItsControlsAsTheSuiteShowsThem) {
  TfrmGerarBimestral& j = abre();
  EXPECT_EQ(j.cboReferencia->currentText(), QString(" <Escolha o Mês>"));
  EXPECT_EQ(j.PEGA_INDEX("cboReferencia"), -1);
  ASSERT_EQ(j.cboReferencia->count(), 6);
  EXPECT_EQ(j.cboReferencia->itemText(0), QString("1º Bimestre (Janeiro -  Fevereiro)"));
  EXPECT_EQ(j.cboReferencia->itemText(5), QString("6º Bimestre (Novembro - Dezembro)"));
  EXPECT_TRUE(j.chReceitas->isChecked());
  EXPECT_TRUE(j.chDespesas->isChecked());
  EXPECT_FALSE(j.chImprimir->isChecked());
  EXPECT_EQ(j.lblNome->text(), QString(". . . "));
  EXPECT_FALSE(j.btnVisualizar->isVisible());
  EXPECT_TRUE(j.btnGeraArq->isEnabled());
  EXPECT_EQ(j.btnEntidade->isEnabled(), ui::hasWindow("TFrmPesquisaEmpresa"));
  const QTreeWidgetItem* cabecalho = j.lstStatus->headerItem();
  EXPECT_EQ(QStringList({cabecalho->text(0), cabecalho->text(1), cabecalho->text(2), cabecalho->text(3)}),
            QStringList({"Arquivo Gerado", "Ocorrência", "Data", "Erros"}));
  EXPECT_GE(j.lstStatus->columnWidth(0), 440);
  EXPECT_EQ(j.lstStatus->columnWidth(1), 80);
  EXPECT_EQ(j.edCaminho->text(), QString());  // no settings file yet
}

TEST_F(Janela, AFullRunWritesTheSameFileAsTheGeneratorAndFillsTheStatusList) {
  QStringList esperado;
  const QByteArray arquivo = referencia(0, &esperado);
  ASSERT_FALSE(arquivo.isEmpty());

  TfrmGerarBimestral& j = abre();
  // The window opens with the path of the last run.
  EXPECT_EQ(j.edCaminho->text(), inst.root() + "referencia.csv");
  j.cboReferencia->setCurrentIndex(0);
  j.edCaminho->setText(inst.root() + "janela.csv");
  QTest::mouseClick(j.btnGeraArq, Qt::LeftButton);

  EXPECT_EQ(le(inst.root() + "janela.csv"), arquivo);
  EXPECT_TRUE(QString::fromLatin1(arquivo).contains("V;1;1;4.11.12.01.01.00;IPTU;155000,00;40000,50;0,00\r\n"));
  ASSERT_FALSE(tela.messages.isEmpty());
  EXPECT_EQ(tela.messages.last().text, kSucesso);
  EXPECT_EQ(resumo(*j.lstStatus), esperado);
  for (int i = 0; i < j.lstStatus->topLevelItemCount(); ++i) {
    EXPECT_EQ(j.lstStatus->topLevelItem(i)->text(2), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(j.lstStatus->topLevelItem(i)->text(3), QString());
  }
  EXPECT_TRUE(j.btnGeraArq->isEnabled());
  EXPECT_FALSE(j.ocupado());
  EXPECT_EQ(j.lblStatus->text(), QString());
  EXPECT_EQ(j.GParte->value(), 0);
  EXPECT_EQ(j.GTodos->value(), 0);
  EXPECT_EQ(TdmGeradorBimestral::LER_CAMINHO(), inst.root() + "janela.csv");

  // The next click starts from an empty list.
  j.cboReferencia->setCurrentIndex(-1);
  j.btnGeraArq->click();
  EXPECT_EQ(j.lstStatus->topLevelItemCount(), 0);
}

// A record of sub-function 365 marked neither creche nor pré-escola: the run would leave its amounts out
// of the file. The window says so before the run, in a question whose default goes on; the run lists the
// record among its status rows (red flag) and writes the file as it always did.
TEST_F(Janela, RecordsMarkedNeitherCrecheNorPreEscolaAreToldBeforeTheRunAndInItsStatus) {
  municipio->sql(municipio->atual, "UPDATE DESDIS SET EDCRECHE = 'N', EDPREESCOLA = 'N' WHERE FICHA = 108");
  TfrmGerarBimestral& j = abre();
  j.cboReferencia->setCurrentIndex(5);
  const QString caminho = inst.root() + "SIOPE.csv";
  j.edCaminho->setText(caminho);
  const QString ficha = "Ficha 108 - 12.365.0001.2001 - Tipo EF - Dotação atualizada ";

  // "Verificar" lists the record as a warning after the blockers (there is none).
  QStringList previa;
  report::setScreenDevice([&](report::Report&, const report::Document& d) {
    report::RecordingBackend gravado;
    report::render(d, gravado);
    previa = gravado.lineTexts();
  });
  QTest::mouseClick(j.btnVerificar, Qt::LeftButton);
  report::setScreenDevice({});
  const QString texto = previa.join('\n');
  EXPECT_TRUE(texto.contains(kNoBlockers + " 1 aviso a seguir.")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("Aviso 1. " + checagens::kInfantilSemMarca.left(60))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(ficha)) << texto.toStdString();
  EXPECT_TRUE(j.ultimaVerificacao().isEmpty());
  EXPECT_TRUE(tela.messages.isEmpty());

  tela.answers << ui::No;
  QTest::mouseClick(j.btnGeraArq, Qt::LeftButton);
  ASSERT_EQ(tela.messages.size(), 1);
  const ui::Message pergunta = tela.messages.first();
  EXPECT_EQ(pergunta.icon, ui::Icon::Question);
  EXPECT_EQ(pergunta.buttons, ui::Yes | ui::No);
  EXPECT_EQ(pergunta.defaultButton, ui::Yes);
  EXPECT_EQ(pergunta.title, QString("Atenção"));
  EXPECT_TRUE(pergunta.text.startsWith(checagens::kInfantilSemMarca + "\r\n\r\n" + ficha)) << pergunta.text.toStdString();
  EXPECT_TRUE(pergunta.text.endsWith("Deseja gerar o arquivo assim mesmo?"));
  // No: nothing runs.
  EXPECT_FALSE(QFile::exists(caminho));
  EXPECT_EQ(j.lstStatus->topLevelItemCount(), 0);
  EXPECT_TRUE(j.btnGeraArq->isEnabled());

  // Yes: the run, with the warning among its rows.
  tela.messages.clear();
  tela.answers << ui::Yes;
  QTest::mouseClick(j.btnGeraArq, Qt::LeftButton);
  ASSERT_FALSE(tela.messages.isEmpty());
  EXPECT_EQ(tela.messages.last().text, kSucesso);
  EXPECT_TRUE(QFile::exists(caminho));
  EXPECT_FALSE(le(caminho).contains("V;1;712;"));
  const QStringList linhas = resumo(*j.lstStatus);
  const int aviso = static_cast<int>(linhas.indexOf(checagens::kInfantilSemMarca + "|0|1"));
  ASSERT_GE(aviso, 0) << linhas.join('\n').toStdString();
  ASSERT_LT(aviso + 1, linhas.size());
  EXPECT_TRUE(linhas[aviso + 1].startsWith("    - " + ficha)) << linhas[aviso + 1].toStdString();
  // The rows are longer than the column: each one's whole text under the mouse.
  EXPECT_EQ(j.lstStatus->topLevelItem(aviso + 1)->toolTip(0), j.lstStatus->topLevelItem(aviso + 1)->text(0));
  EXPECT_TRUE(linhas[aviso + 1].endsWith("|0|")) << linhas[aviso + 1].toStdString();
  EXPECT_TRUE(linhas[aviso + 2].startsWith("Despesas Próprias Custeadas C/ Impostos e Transferências")) << linhas.join('\n').toStdString();
}

TEST_F(Janela, RefusedInputShowsItsMessagePutsTheFocusThereAndStartsNothing) {
  struct Caso {
    const char* nome;
    std::function<void(TfrmGerarBimestral&)> prepara;
    QString mensagem;
    ui::Icon icone;
    const char* foco;
  };
  const QString pasta = inst.root();
  const QList<Caso> casos = {
      {"no bimester", [](TfrmGerarBimestral&) {}, "Escolha o Bimestre de Referência !", ui::Icon::Warning,
       "cboReferencia"},
      {"typed text that is no item",
       [](TfrmGerarBimestral& j) {
         j.cboReferencia->setCurrentIndex(0);
         j.cboReferencia->setEditText("7º Bimestre");
       },
       "Escolha o Bimestre de Referência !", ui::Icon::Warning, "cboReferencia"},
      {"folder that does not exist",
       [pasta](TfrmGerarBimestral& j) {
         j.cboReferencia->setCurrentIndex(1);
         j.edCaminho->setText(pasta + "nao/existe/SIOPE.csv");
       },
       "Escolha um Diretório Válido para Salvar o Arquivo !", ui::Icon::Information, "edCaminho"},
      {"letters in the entity",
       [pasta](TfrmGerarBimestral& j) {
         j.cboReferencia->setCurrentIndex(1);
         j.edCaminho->setText(pasta + "SIOPE.csv");
         j.edEmpresa->setText("1A");
       },
       "Entidade Contábil inválida: \"1A\". Informe somente o código numérico da entidade.", ui::Icon::Warning,
       "edEmpresa"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    tela.messages.clear();
    TfrmGerarBimestral& j = abre();
    c.prepara(j);
    j.btnGeraArq->click();
    ASSERT_EQ(tela.messages.size(), 1);
    EXPECT_EQ(tela.messages[0].text, c.mensagem);
    EXPECT_EQ(tela.messages[0].icon, c.icone);
    EXPECT_EQ(tela.messages[0].title, QString("Atenção"));
    EXPECT_EQ(QApplication::focusWidget(), j.findChild<QWidget*>(c.foco));
    EXPECT_EQ(j.lstStatus->topLevelItemCount(), 0);
    EXPECT_TRUE(j.btnGeraArq->isEnabled());
    EXPECT_FALSE(QFile::exists(pasta + "SIOPE.csv"));
  }
}

TEST_F(Janela, UnrelatedRecordsOpenTheWindowWhereTheyAreRelated) {
  municipio->sql(municipio->atual, "UPDATE DESDIS SET SIOPE_ID = NULL WHERE FICHA = 109");
  TfrmGerarBimestral& j = abre();
  j.cboReferencia->setCurrentIndex(0);
  j.edCaminho->setText(inst.root() + "SIOPE.csv");
  j.btnGeraArq->click();
  ASSERT_EQ(tela.windows.size(), 1);
  EXPECT_EQ(tela.windows[0].name, QString("TFRelacionaSIOPE"));
  EXPECT_EQ(tela.windows[0].params.value("modo").toString(), QString("366"));
  EXPECT_EQ(tela.messages.last().text,
            QString("Existem Fichas com SubFunções 366 ou 367 ou 368 sem relacionar, por favor relacione !"));
  EXPECT_TRUE(j.btnGeraArq->isEnabled());
}

TEST_F(Janela, GerarArquivosIsEnabledAgainAfterARunThatFails) {
  TfrmGerarBimestral& j = abre();
  j.cboReferencia->setCurrentIndex(0);
  j.edCaminho->setText(inst.root() + "SIOPE.csv");
  // The server drops the run's connection while the FUNDEB section starts.
  j.setRunHook([](Tdm& dm, const QString& etapa) {
    if (etapa.startsWith("FUNDEB")) dm.Conexao().close();
  });
  bool travadaDuranteAExecucao = false;
  QObject::connect(j.lstStatus->model(), &QAbstractItemModel::rowsInserted, &j, [&] {
    const QTreeWidgetItem* ultimo = j.lstStatus->topLevelItem(j.lstStatus->topLevelItemCount() - 1);
    if (!ultimo->text(0).startsWith("FUNDEB")) return;
    travadaDuranteAExecucao = !j.btnGeraArq->isEnabled() && !j.cboReferencia->isEnabled() &&
                              !j.chImprimir->isEnabled() && j.ocupado();
  });
  j.btnGeraArq->click();

  EXPECT_TRUE(travadaDuranteAExecucao);
  // The error reached the application's handling: one box, and no success.
  ASSERT_FALSE(tela.messages.isEmpty());
  EXPECT_FALSE(tela.texts().contains(kSucesso));
  EXPECT_NE(tela.messages.last().buttons, ui::Yes | ui::No);
  EXPECT_TRUE(j.btnGeraArq->isEnabled());
  EXPECT_TRUE(j.cboReferencia->isEnabled());
  EXPECT_TRUE(j.chReceitas->isEnabled());
  EXPECT_FALSE(j.ocupado());
  // The revenue lines written before the failure stay, under a name that says the file is incomplete.
  EXPECT_TRUE(le(inst.root() + "SIOPE.INCOMPLETO.csv").startsWith("V;1;1;4.11.12.01.01.00;IPTU;"));
  EXPECT_FALSE(QFile::exists(inst.root() + "SIOPE.csv"));
}

TEST_F(Janela, AnnualRunWithoutTheFollowingYearStopsAfterItsMessage) {
  fb::close(municipio->seguinte.connectionName());
  QFile::remove(inst.baseFolder() + "ARQ2019/QUAX2019.FDB");
  TfrmGerarBimestral& j = abre();
  j.cboReferencia->setCurrentIndex(5);
  j.edCaminho->setText(inst.root() + "SIOPE.csv");
  j.btnGeraArq->click();
  ASSERT_FALSE(tela.messages.isEmpty());
  EXPECT_TRUE(tela.messages.last().text.startsWith("Não foi encontrado a Base de dados do Exercicio Seguinte (2019)"));
  for (const ui::Message& m : tela.messages) EXPECT_NE(m.title, QString("Erro"));
  EXPECT_TRUE(j.btnGeraArq->isEnabled());
}

TEST_F(Janela, PrintingTheReportsTakesBothKindsOfFigures) {
  TfrmGerarBimestral& j = abre();
  j.chDespesas->click();
  EXPECT_FALSE(j.MARCADO("chDespesas"));
  j.chImprimir->click();
  EXPECT_TRUE(j.chReceitas->isChecked());
  EXPECT_TRUE(j.chDespesas->isChecked());
  EXPECT_FALSE(j.chReceitas->isEnabled());
  EXPECT_FALSE(j.chDespesas->isEnabled());
  EXPECT_TRUE(j.MARCADO("chImprimir") && j.MARCADO("chDespesas") && j.MARCADO("chReceitas"));

  j.chImprimir->click();
  EXPECT_TRUE(j.chReceitas->isEnabled());
  EXPECT_TRUE(j.chDespesas->isEnabled());
  EXPECT_TRUE(j.chDespesas->isChecked());  // the boxes keep their state
}

TEST_F(Janela, FileAndEntityChoices) {
  TfrmGerarBimestral& j = abre();
  j.edCaminho->setText("/tmp/antes.csv");
  j.escolheArquivo = [](const QString& atual) {
    EXPECT_EQ(atual, QString("/tmp/antes.csv"));
    return QString();  // cancelled
  };
  j.btnAbrir->click();
  EXPECT_EQ(j.edCaminho->text(), QString("/tmp/antes.csv"));
  j.escolheArquivo = [](const QString&) { return QString("/tmp/depois.csv"); };
  j.btnAbrir->click();
  EXPECT_EQ(j.edCaminho->text(), QString("/tmp/depois.csv"));

  // A name that holds a file of the installation is refused and the dialog asks again.
  QStringList oferecidos;
  j.escolheArquivo = [&](const QString& atual) {
    oferecidos << atual;
    return oferecidos.size() == 1 ? inst.progFolder() + "QUAX.INI" : QString("/tmp/outro.csv");
  };
  tela.messages.clear();
  j.btnAbrir->click();
  EXPECT_EQ(j.edCaminho->text(), QString("/tmp/outro.csv"));
  EXPECT_EQ(oferecidos, QStringList({"/tmp/depois.csv", inst.progFolder() + "QUAX.INI"}));
  ASSERT_EQ(tela.messages.size(), 1);
  EXPECT_TRUE(tela.messages[0].text.contains("pertence à instalação do QUAX"));

  // A code typed by hand shows its name; an empty one shows "...".
  j.edEmpresa->setText("3");
  emit j.edEmpresa->editingFinished();
  EXPECT_EQ(j.lblNome->text(), QString("CÂMARA MUNICIPAL"));
  // A code of no entity is never shown as the municipality's own entity: it says it was not found.
  for (const char* codigo : {"99", "0", "-1", "1 OR 1=1"}) {
    j.edEmpresa->setText(codigo);
    emit j.edEmpresa->editingFinished();
    EXPECT_EQ(j.lblNome->text(), QString("não encontrada")) << codigo;
  }
  j.edEmpresa->clear();
  emit j.edEmpresa->editingFinished();
  EXPECT_EQ(j.lblNome->text(), QString("..."));

  // The entity lookup hands back the chosen entity.
  auto respostas = std::make_shared<QList<ui::WindowResult>>(QList<ui::WindowResult>{
      {false, {}}, {true, {{"EMPRESA", 2}, {"NOME", "FUNDO MUNICIPAL DE EDUCAÇÃO"}}}});
  ui::registerWindow("TFrmPesquisaEmpresa", [respostas](const ui::WindowRequest&) {
    return respostas->isEmpty() ? ui::WindowResult{} : respostas->takeFirst();
  });
  TfrmGerarBimestral& k = abre();
  ASSERT_TRUE(k.btnEntidade->isEnabled());
  k.btnEntidade->click();
  EXPECT_EQ(k.edEmpresa->text(), QString());
  EXPECT_EQ(k.lblNome->text(), QString(". . . "));
  k.btnEntidade->click();
  EXPECT_EQ(k.edEmpresa->text(), QString("2"));
  EXPECT_EQ(k.lblNome->text(), QString("FUNDO MUNICIPAL DE EDUCAÇÃO"));
  EXPECT_EQ(QApplication::focusWidget(), k.edEmpresa);
}

// "Verificar" lists every blocker in the report preview, from which it exports as PDF, and writes nothing.
TEST_F(Janela, VerificarShowsEveryBlockerInThePreview) {
  municipio->sql(municipio->atual, "UPDATE DESDIS SET SIOPE_ID = NULL WHERE FICHA = 109");
  municipio->sql(municipio->atual, "UPDATE RECDIS SET CONTA_SIOPE = NULL WHERE FICHA = 4");
  QStringList linhas;
  int mostrados = 0;
  const QString pdf = inst.root() + "verificacao.pdf";
  TfrmGerarBimestral& j = abre();
  // Over the preview the program installed.
  report::setScreenDevice([&](report::Report& r, const report::Document& d) {
    ++mostrados;
    report::RecordingBackend gravado;
    report::render(d, gravado);
    linhas = gravado.lineTexts();
    report::exportPdf(r, d, pdf);
  });
  j.cboReferencia->setCurrentIndex(5);
  j.edCaminho->setText(inst.root() + "SIOPE.csv");
  QTest::mouseClick(j.btnVerificar, Qt::LeftButton);
  report::setScreenDevice({});

  EXPECT_EQ(mostrados, 1);
  ASSERT_EQ(j.ultimaVerificacao().size(), 2);
  const QString texto = linhas.join('\n');
  EXPECT_TRUE(texto.contains("Verificação da Geração do SIOPE")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("Bimestre: 6º Bimestre (Novembro - Dezembro) - Receitas e Despesas - Entidade: todas"));
  EXPECT_TRUE(texto.contains("2 pendências impedem a geração do arquivo do SIOPE."));
  EXPECT_TRUE(texto.contains("1. " + checagens::kFichas366SemCampo));
  EXPECT_TRUE(texto.contains("Ficha 109 - Subfunção 366"));
  EXPECT_TRUE(texto.contains("2. Existem Registros sem Relacionamento na Receita Adm Direta do Exercicio Atual."));
  EXPECT_TRUE(texto.contains("Receita 1113.03.0.1 - Ficha 4 - ITBI"));
  EXPECT_TRUE(le(pdf).startsWith("%PDF"));
  // Nothing asked, nothing opened, nothing written; the window is free again.
  EXPECT_TRUE(tela.messages.isEmpty());
  EXPECT_TRUE(tela.windows.isEmpty());
  EXPECT_FALSE(QFile::exists(inst.root() + "SIOPE.csv"));
  EXPECT_EQ(j.lstStatus->topLevelItemCount(), 0);
  EXPECT_TRUE(j.btnVerificar->isEnabled());
  EXPECT_TRUE(j.btnGeraArq->isEnabled());
}

// The run works off the window's thread: while it runs (slowed down at every step here), a timer of the
// window's thread keeps firing, the window repaints and the gauges move; the inputs stay locked until the
// run ends.
TEST_F(Janela, TheWindowKeepsRepaintingWhileARunIsInProgress) {
  TfrmGerarBimestral& j = abre();
  j.cboReferencia->setCurrentIndex(0);
  j.edCaminho->setText(inst.root() + "SIOPE.csv");
  bool foraDaJanela = true;
  j.setRunHook([&](Tdm&, const QString&) {
    foraDaJanela = foraDaJanela && QThread::currentThread() != j.thread();
    QThread::msleep(150);
  });

  struct ContaPinturas : QObject {
    const TfrmGerarBimestral* janela = nullptr;
    int pinturas = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint && janela->ocupado()) ++pinturas;
      return false;
    }
  } filtro;
  filtro.janela = &j;
  j.GTodos->installEventFilter(&filtro);
  int disparos = 0;
  QSet<int> valores;
  bool travada = true;
  QTimer relogio;
  relogio.setInterval(10);
  QObject::connect(&relogio, &QTimer::timeout, [&] {
    if (!j.ocupado()) return;
    ++disparos;
    valores.insert(j.GTodos->value());
    travada = travada && !j.btnGeraArq->isEnabled() && !j.btnVerificar->isEnabled() && !j.edCaminho->isEnabled() &&
              !j.cboReferencia->isEnabled();
  });
  relogio.start();
  QTest::mouseClick(j.btnGeraArq, Qt::LeftButton);
  relogio.stop();

  ASSERT_FALSE(tela.messages.isEmpty());
  EXPECT_EQ(tela.messages.last().text, kSucesso);
  EXPECT_TRUE(foraDaJanela);
  // Seven steps of 150 ms: a run on the window's own thread would let the timer in once a step at most.
  EXPECT_GE(disparos, 30);
  EXPECT_GE(valores.size(), 3) << "the overall gauge did not move while the run went on";
  EXPECT_GE(filtro.pinturas, 3);
  EXPECT_TRUE(travada);
  EXPECT_FALSE(j.ocupado());
  EXPECT_TRUE(j.btnGeraArq->isEnabled());
  EXPECT_EQ(j.lstStatus->topLevelItemCount(), 7);
}

// "Cancelar" stops a run wherever it is: at the start of any of its steps (a point drawn at random, the
// seed printed), or between two phases while the window asks whether to show a report. The previous file
// of that name stays byte for byte, nothing else is left beside it (no temporary or incomplete file), the
// installation's lock is gone, nothing is reported as an error, and the window is free for the next run.
TEST_F(Janela, CancelarStopsTheRunAtAnyPointAndLeavesThePreviousFileAndNoLock) {
  const QString caminho = inst.root() + "saida/SIOPE.csv";
  QDir().mkpath(inst.root() + "saida");
  const QByteArray anterior = "arquivo anterior\r\n";
  const auto reescreveAnterior = [&] {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(anterior);
  };
  TfrmGerarBimestral& j = abre();
  j.edCaminho->setText(caminho);
  const auto confere = [&](const std::string& onde) {
    SCOPED_TRACE(onde);
    EXPECT_EQ(le(caminho), anterior);
    EXPECT_EQ(QDir(inst.root() + "saida").entryList(QDir::Files | QDir::Hidden), QStringList({"SIOPE.csv"}));
    EXPECT_FALSE(QFile::exists(installation::lockFile()));
    EXPECT_FALSE(tela.texts().contains(kSucesso));
    for (const ui::Message& m : tela.messages) EXPECT_NE(m.title, QString("Erro")) << m.text.toStdString();
    EXPECT_EQ(j.lblStatus->text(), QString("Geração cancelada."));
    EXPECT_EQ(j.GTodos->value(), 0);
    EXPECT_FALSE(j.ocupado());
    EXPECT_TRUE(j.btnGeraArq->isEnabled());
    EXPECT_FALSE(j.btnCancelar->isEnabled());
  };

  // How many steps a whole run of each bimester has.
  QMap<int, int> passos;
  for (int indice : {0, 5}) {
    int linhas = 0;
    j.setRunHook([&](Tdm&, const QString&) { ++linhas; });
    j.cboReferencia->setCurrentIndex(indice);
    tela.messages.clear();
    j.btnGeraArq->click();
    ASSERT_TRUE(tela.texts().contains(kSucesso)) << tela.texts().join('\n').toStdString();
    passos[indice] = linhas;
  }
  ASSERT_GE(passos[0], 5);

  const unsigned semente = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(semente));
  std::mt19937 sorteio(semente);
  // The first and the last step (writing the expenses: no statement runs after it), then points at random.
  const QList<QPair<int, int>> pontos = {{0, 1},
                                         {0, passos[0]},
                                         {0, std::uniform_int_distribution<int>(1, passos[0])(sorteio)},
                                         {5, std::uniform_int_distribution<int>(1, passos[5])(sorteio)},
                                         {5, std::uniform_int_distribution<int>(1, passos[5])(sorteio)}};
  for (const auto& [indice, ponto] : pontos) {
    reescreveAnterior();
    tela.messages.clear();
    int linhas = 0;
    bool clicado = false;
    // The user's click, on the window's thread, while the worker is at the start of step `ponto`.
    j.setRunHook([&](Tdm&, const QString&) {
      if (++linhas != ponto) return;
      QMetaObject::invokeMethod(&j, [&] { clicado = j.btnCancelar->isEnabled(); j.btnCancelar->click(); },
                                Qt::BlockingQueuedConnection);
    });
    j.cboReferencia->setCurrentIndex(indice);
    j.btnGeraArq->click();
    EXPECT_TRUE(clicado);
    EXPECT_GT(j.lstStatus->topLevelItemCount(), 0);
    confere("bimester index " + std::to_string(indice) + ", step " + std::to_string(ponto) + " of " +
            std::to_string(passos[indice]));
  }

  // Between two phases: the revenue SIOPE does not know is offered, and the user presses "Cancelar" while
  // the question is on the screen; the expense phase then stops at its first step.
  struct CancelaNaOferta : ui::ScriptedUserInterface {
    TfrmGerarBimestral* janela = nullptr;
    ui::Button showMessage(const ui::Message& m) override {
      if (m.text.startsWith("Existem Receitas Que Não Serão Importadas")) janela->btnCancelar->click();
      return ui::ScriptedUserInterface::showMessage(m);
    }
  } oferta;
  oferta.janela = &j;
  ui::ScopedPort naOferta(&oferta);
  reescreveAnterior();
  j.setRunHook({});
  j.cboReferencia->setCurrentIndex(0);
  j.btnGeraArq->click();
  ASSERT_FALSE(oferta.messages.isEmpty());
  EXPECT_TRUE(oferta.messages.first().text.startsWith("Existem Receitas Que Não Serão Importadas"))
      << oferta.texts().join('\n').toStdString();
  EXPECT_FALSE(oferta.texts().contains(kSucesso));
  tela.messages = oferta.messages;
  confere("between the revenue and the expense phases");
  for (int i = 0; i < j.lstStatus->topLevelItemCount(); ++i)
    EXPECT_FALSE(j.lstStatus->topLevelItem(i)->text(0).startsWith("Despesas Próprias")) << i;

  // The installation is free: the next run writes its file.
  ui::ScopedPort deVolta(&tela);
  tela.messages.clear();
  j.btnGeraArq->click();
  EXPECT_TRUE(tela.texts().contains(kSucesso)) << tela.texts().join('\n').toStdString();
  EXPECT_NE(le(caminho), anterior);
}
