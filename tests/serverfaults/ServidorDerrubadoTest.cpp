// The database server dies (killed, as on a crash) in the middle of a generation run or of a window's
// save. Each test runs a Firebird server of its own on a free loopback port and kills it when a chosen
// statement is about to run: the shared server is never touched. What must hold: the user is told with
// the connection message, nothing is passed off as done, the previous SIOPE file is intact, nothing of a
// save is committed and the window keeps its changes pending.
#include <gtest/gtest.h>

#include <QFile>
#include <QListWidget>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <memory>

#include "Contas.h"
#include "PrivateFirebirdServer.h"
#include "errors/ExceptionHandler.h"
#include "generator/TdmGeradorBimestral.h"
#include "platform/db/Firebird.h"
#include "generator/widgets/ParametrosJanelas.h"
#include "relationship/widgets/TFRelacionaSIOPE.h"
#include "relationship/widgets/TFRelacionar.h"

namespace {

const QString kFalhaConexao = "FALHA DE CONEXÃO. TENTE NOVAMENTE!!";

QByteArray le(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Built before the fixture's installation, so that its databases live on the private server.
class ComServidorProprio {
 protected:
  ComServidorProprio() {
    if (!PrivateFirebirdServer::available()) return;
    servidor = std::make_unique<PrivateFirebirdServer>();
    apontador = std::make_unique<ScopedTestServer>(servidor->host());
  }
  std::unique_ptr<PrivateFirebirdServer> servidor;
  std::unique_ptr<ScopedTestServer> apontador;
};

class ServidorDerrubado : protected ComServidorProprio, public Contas {
 protected:
  void SetUp() override {
    if (!servidor) GTEST_SKIP() << "no Firebird server binaries (/usr/sbin/firebird, isql-fb) on this machine";
    Contas::SetUp();
  }
  void TearDown() override {
    fb::setStatementObserver({});
    Contas::TearDown();
  }

  // Kills the server just before the `vez`-th statement whose text starts with `inicio` runs.
  void derrubaEm(const QString& inicio, int vez) {
    auto contagem = std::make_shared<int>(0);
    fb::setStatementObserver([this, inicio, vez, contagem](const fb::Statement& s) {
      if (s.sql.startsWith(inicio, Qt::CaseInsensitive) && ++*contagem == vez) servidor->kill();
    });
  }

  // The rows of a table as stored, read on a connection of its own (the fixture's die with the server).
  QString conteudo(const QString& consulta) {
    QSqlDatabase db = inst.openCurrent();
    QSqlQuery q = fb::exec(db, consulta);
    QStringList linhas;
    while (q.next()) {
      QStringList campos;
      for (int i = 0; q.isValid() && i < 4 && q.value(i).isValid(); ++i)
        campos << (q.isNull(i) ? QString("null") : q.value(i).toString().trimmed());
      linhas << campos.join('|');
    }
    q.finish();
    db.commit();
    return linhas.join('\n');
  }

  // What escapes a window's click reaches the program's handler (SiopeApplication does the same).
  void clica(const std::function<void()>& acao) {
    try {
      acao();
      ADD_FAILURE() << "the save went through with the server dead";
    } catch (...) {
      erros::trataExcecao(std::current_exception());
    }
  }
};

// The fixture municipality as the generator's tests have it, on the private server.
class GeracaoDerrubada : protected ComServidorProprio, public ::testing::Test {
 protected:
  void SetUp() override {
    if (!servidor) GTEST_SKIP() << "no Firebird server binaries (/usr/sbin/firebird, isql-fb) on this machine";
    inst = std::make_unique<TestInstallation>();
    Municipio municipio(*inst);
    municipio.receitas2018();
    municipio.despesas2018();
    municipio.orcamento2019();
    municipio.listasSiope();
  }
  void TearDown() override { fb::setStatementObserver({}); }

  std::unique_ptr<TestInstallation> inst;
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta{&tela};
};

// The run is stopped at its first statement, in its middle and at its last: every time the connection
// message, never the success message, and the previous file exactly as it was.
TEST_F(GeracaoDerrubada, TheRunEndsWithTheConnectionMessageAndKeepsThePreviousFile) {
  TelaTeste telaGeracao;
  telaGeracao.caminho = inst->root() + "SIOPE.csv";
  int statements = 0;
  {
    Tdm dm;
    TdmGeradorBimestral gerador(dm);
    ASSERT_TRUE(gerador.VERIFICA_TELA(telaGeracao)) << tela.texts().join(" / ").toStdString();
    fb::setStatementObserver([&](const fb::Statement&) { ++statements; });
    ASSERT_TRUE(gerador.GERA_ARQUIVO(telaGeracao)) << tela.texts().join(" / ").toStdString();
    fb::setStatementObserver({});
  }
  const QByteArray anterior = le(telaGeracao.caminho);
  ASSERT_FALSE(anterior.isEmpty());
  ASSERT_GT(statements, 2);

  for (const int vez : {1, statements / 2, statements}) {
    SCOPED_TRACE(QString("killed before statement %1 of %2").arg(vez).arg(statements).toStdString());
    servidor->start();
    tela.messages.clear();
    Tdm dm;
    TdmGeradorBimestral gerador(dm);
    ASSERT_TRUE(gerador.VERIFICA_TELA(telaGeracao));
    int contagem = 0;
    fb::setStatementObserver([&](const fb::Statement&) {
      if (++contagem == vez) servidor->kill();
    });
    try {
      gerador.GERA_ARQUIVO(telaGeracao);
      ADD_FAILURE() << "the run ended normally with the server dead";
    } catch (...) {
      erros::trataExcecao(std::current_exception());
    }
    fb::setStatementObserver({});
    EXPECT_FALSE(tela.texts().filter(kFalhaConexao).isEmpty()) << tela.texts().join(" / ").toStdString();
    EXPECT_FALSE(tela.texts().contains("Arquivos Gerados Com Sucesso!"));
    EXPECT_EQ(le(telaGeracao.caminho), anterior);
  }
}

// Each window's save is cut at its last statement, so that every earlier row went to the server inside
// the save's transaction: none of them may stay.
struct Janela {
  const char* nome;
  QString tabela;     // what the save writes, as stored
  QString statement;  // how the save's statements begin
  // Opens the window on the context, makes changes and returns how many statements the save will run; `salva`
  // clicks "Salvar", `pendentes` says what the window still holds.
  std::function<int(Tdm&)> prepara;
  std::function<void()> salva;
  std::function<QString()> pendentes;
};

TEST_F(ServidorDerrubado, ASaveCutShortCommitsNothingKeepsTheChangesAndTellsTheUser) {
  std::unique_ptr<TFRelacionar> relacionar;
  std::unique_ptr<TFRelacionaSIOPE> relacionaSiope;
  std::unique_ptr<TfrmRecursos> recursos;
  std::unique_ptr<TfrmEDInfantil> infantil;
  const auto marcas = [](QListWidget* lista) {
    QString s;
    for (int i = 0; i < lista->count(); ++i) s += lista->item(i)->checkState() == Qt::Checked ? 'x' : '-';
    return s;
  };
  const std::vector<Janela> janelas{
      {"TFRelacionar, revenue", "SELECT FICHA, CONTA_SIOPE FROM RECDIS ORDER BY FICHA", "UPDATE RECDIS",
       [&](Tdm& d) {
         relacionar = std::make_unique<TFRelacionar>(d, TipoRelacao::Receita);
         relacionar->show();
         relacionar->BitRelacionarClick();
         return relacionar->relacao().linhas().changeCount();
       },
       [&] { relacionar->btnOKClick(); },
       [&] { return QString::number(relacionar->relacao().linhas().changeCount()); }},
      {"TFRelacionar, expense", "SELECT CATEC, CONTA_SIOPE FROM TABCATEC ORDER BY CATEC", "UPDATE TABCATEC",
       [&](Tdm& d) {
         relacionar = std::make_unique<TFRelacionar>(d, TipoRelacao::Despesa);
         relacionar->show();
         relacionar->BitRelacionarClick();
         return relacionar->relacao().linhas().changeCount();
       },
       [&] { relacionar->btnOKClick(); },
       [&] { return QString::number(relacionar->relacao().linhas().changeCount()); }},
      {"TFRelacionaSIOPE", "SELECT FICHA, SIOPE_ID FROM DESDIS ORDER BY FICHA", "UPDATE DESDIS",
       [&](Tdm& d) {
         relacionaSiope = std::make_unique<TFRelacionaSIOPE>(d);
         relacionaSiope->show();
         relacionaSiope->limpaTodos();
         return relacionaSiope->relacao().cdsDespesa.changeCount();
       },
       [&] { relacionaSiope->btnSalvarClick(); },
       [&] { return QString::number(relacionaSiope->relacao().cdsDespesa.changeCount()); }},
      {"TfrmRecursos", "SELECT FONCODIGO, VINCULADO FROM FONCODIGO ORDER BY FONCODIGO", "UPDATE FONCODIGO",
       [&](Tdm& d) {
         recursos = std::make_unique<TfrmRecursos>(d.Conexao());
         for (int i = 0; i < recursos->CheckRecurso->count(); ++i) {
           QListWidgetItem* item = recursos->CheckRecurso->item(i);
           item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
         }
         return recursos->CheckRecurso->count();
       },
       [&] { recursos->btnSalvarClick(); },
       [&] { return marcas(recursos->CheckRecurso) + (recursos->result() == QDialog::Accepted ? " closed" : ""); }},
      {"TfrmEDInfantil", "SELECT FICHA, EDCRECHE, EDPREESCOLA FROM DESDIS ORDER BY FICHA", "UPDATE DESDIS",
       [&](Tdm& d) {
         infantil = std::make_unique<TfrmEDInfantil>(d.Conexao());
         infantil->show();
         for (int linha = 0; linha < infantil->fichas().Q_FICHA.recordCount(); ++linha) infantil->clicaCelula(linha, 1);
         return infantil->fichas().Q_FICHA.changeCount();
       },
       [&] { infantil->btnConfirmarClick(); },
       [&] { return QString::number(infantil->fichas().Q_FICHA.changeCount()); }},
  };

  for (const Janela& janela : janelas) {
    SCOPED_TRACE(janela.nome);
    servidor->start();
    dm.reset();
    contexto();
    const QString antes = conteudo(janela.tabela);
    const int statements = janela.prepara(*dm);
    ASSERT_GT(statements, 0);
    const QString pendentesAntes = janela.pendentes();
    tela.messages.clear();
    derrubaEm(janela.statement, statements);
    clica(janela.salva);
    fb::setStatementObserver({});

    ASSERT_FALSE(tela.texts().isEmpty());
    EXPECT_TRUE(tela.texts().first().startsWith(kFalhaConexao)) << tela.texts().join(" / ").toStdString();
    EXPECT_TRUE(tela.texts().filter("Sucesso").isEmpty()) << tela.texts().join(" / ").toStdString();
    EXPECT_EQ(janela.pendentes(), pendentesAntes);
    servidor->start();
    EXPECT_EQ(conteudo(janela.tabela), antes);
  }
}

}  // namespace
