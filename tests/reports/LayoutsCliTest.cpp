// siope-gerador layouts: the layout manager's operations from the command line over the same store,
// supplied layouts protected, a concurrent change refused, names kept apart (also between two processes
// at once), layouts that do not fit the report refused, and usage errors.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QSet>
#include <QTextStream>
#include <memory>

#include "TestInstallation.h"
#include "cli/ComandoLayouts.h"
#include "cli/Saida.h"
#include "platform/db/Firebird.h"
#include "platform/db/WriteTransaction.h"
#include "platform/reportengine/Report.h"
#include "platform/ui/UserInterface.h"
#include "reports/ComparativoReceita.h"

namespace {

// The revenue report's own layout, told apart by the text of its label "Versao".
QByteArray layoutCom(const QString& texto) {
  report::Report r;
  relatorios::montaLayoutReceita(r);
  r.pageHeader().addLabel(QStringLiteral("Versao"), texto, QRectF(0, 0, 50, 5));
  return r.templateBytes();
}

void gravaArquivo(const QString& caminho, const QByteArray& bytes) {
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

class LayoutsCli : public ::testing::Test {
 protected:
  void SetUp() override {
    grava("Meu", layoutCom("meu"), false);
    grava("Fornecido", layoutCom("fornecido"), true);
  }
  void grava(const QString& nome, const QByteArray& layout, bool fornecido) {
    fb::exec(inst.openCurrent(),
             "INSERT INTO RB_RELATORIOS (PASTA, CODIGO, NOME, TIPO, MODIFICADO, LAYOUT, FORMULARIO, PADRAO, "
             "COMPONENTE, CHAVE_VANDREL) VALUES (0, 0, ?, 1, 43100.5, ?, 'FRMCONSOLIDACAOCOMPARARECEITA', 'N', "
             "'RELATORIO2', ?)",
             {nome, layout, fornecido ? QVariant(7) : QVariant(QMetaType(QMetaType::Int))});
  }
  // "NOME:PADRAO" of every row, in name order.
  QStringList noBanco() {
    QStringList nomes;
    QSqlQuery q = fb::exec(inst.openCurrent(), "SELECT NOME, PADRAO FROM RB_RELATORIOS ORDER BY NOME");
    while (q.next()) nomes << q.value(0).toString().trimmed() + ":" + q.value(1).toString();
    return nomes;
  }
  // "CODIGO:NOME:PADRAO" of every row, in key order.
  QStringList linhasNoBanco() {
    QStringList linhas;
    QSqlQuery q = fb::exec(inst.openCurrent(), "SELECT CODIGO, NOME, PADRAO FROM RB_RELATORIOS ORDER BY CODIGO");
    while (q.next()) linhas << q.value(0).toString() + ":" + q.value(1).toString().trimmed() + ":" + q.value(2).toString();
    return linhas;
  }
  QByteArray layoutNoBanco(const QString& nome) {
    QSqlQuery q = fb::exec(inst.openCurrent(), "SELECT LAYOUT FROM RB_RELATORIOS WHERE NOME = ?", {nome});
    return q.next() ? q.value(0).toByteArray() : QByteArray();
  }
  int roda(QStringList args) {
    saida.clear();
    QTextStream out(&saida);
    return comandos::layouts(QStringList{"--relatorio", "receita"} + args, out);
  }

  TestInstallation inst;
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta{&tela};
  QString saida;
};

TEST_F(LayoutsCli, EveryOperationOfTheManagerAndSuppliedLayoutsProtected) {
  ASSERT_EQ(roda({"--listar"}), Concluido);
  EXPECT_EQ(saida, QString("Fornecido\t31/12/2017 12:00\tN\tfornecido\nMeu\t31/12/2017 12:00\tN\n"));

  struct Caso {
    QStringList args;
    int status;
    QStringList depois;  // the rows afterwards
  };
  const QList<Caso> casos = {
      {{"--renomear", "Fornecido", "Outro"}, Recusado, {"Fornecido:N", "Meu:N"}},
      {{"--excluir", "Fornecido"}, Recusado, {"Fornecido:N", "Meu:N"}},
      {{"--excluir", "Nenhum"}, Recusado, {"Fornecido:N", "Meu:N"}},
      {{"--copiar", "Fornecido", " Copia "}, Concluido, {"Copia:N", "Fornecido:N", "Meu:N"}},
      {{"--renomear", "Copia", "Copia 2"}, Concluido, {"Copia 2:N", "Fornecido:N", "Meu:N"}},
      {{"--padrao", "Copia 2"}, Concluido, {"Copia 2:S", "Fornecido:N", "Meu:N"}},
      {{"--padrao", "Meu"}, Concluido, {"Copia 2:S", "Fornecido:N", "Meu:S"}},
      {{"--original"}, Concluido, {"Copia 2:N", "Fornecido:N", "Meu:N"}},
      {{"--excluir", "Copia 2"}, Concluido, {"Fornecido:N", "Meu:N"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    EXPECT_EQ(roda(c.args), c.status);
    EXPECT_EQ(noBanco(), c.depois);
  }
  // The refusals said why, in the manager's words.
  EXPECT_TRUE(tela.texts().join('\n').contains("Esse Relatório não Pode Sofre Alteração"));
  EXPECT_TRUE(tela.texts().join('\n').contains("Esse Relatório não Pode ser Excluído"));
}

TEST_F(LayoutsCli, ExportedLayoutImportsUnderANewNameAndABadFileStoresNothing) {
  const QString arquivo = inst.root() + "meu.RTM";
  ASSERT_EQ(roda({"--exportar", "Meu", arquivo}), Concluido);
  ASSERT_TRUE(QFile::exists(arquivo));
  ASSERT_EQ(roda({"--importar", arquivo, "Trazido"}), Concluido);
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(layoutNoBanco("Trazido"), f.readAll());  // the file's bytes, as read

  const QString ruim = inst.root() + "ruim.RTM";
  QFile r(ruim);
  ASSERT_TRUE(r.open(QIODevice::WriteOnly));
  r.write("isto nao e um modelo");
  r.close();
  EXPECT_EQ(roda({"--importar", ruim, "Ruim"}), ErroDeDados);
  EXPECT_EQ(roda({"--exportar", "Nenhum", arquivo}), Recusado);
  EXPECT_EQ(noBanco(), QStringList({"Fornecido:N", "Meu:N", "Trazido:N"}));
}

TEST_F(LayoutsCli, ARowAnotherUserChangedMeanwhileIsRefusedNotOverwritten) {
  QString texto;
  QTextStream out(&texto);
  comandos::PedidoLayouts pedido;
  pedido.despesa = false;
  pedido.acao = comandos::PedidoLayouts::Acao::Renomear;
  pedido.nome = "Meu";
  pedido.outro = "Renomeado";
  const int status = comandos::executaLayouts(pedido, out, [&] {
    fb::exec(inst.openCurrent(), "UPDATE RB_RELATORIOS SET PADRAO = 'S' WHERE NOME = 'Meu'");
  });
  EXPECT_EQ(status, Recusado);
  EXPECT_EQ(noBanco(), QStringList({"Fornecido:N", "Meu:S"}));  // the other user's change stands
}

TEST_F(LayoutsCli, UsageErrors) {
  QString texto;
  QTextStream out(&texto);
  const QList<QStringList> casos = {
      {"--listar"},
      {"--relatorio", "outro", "--listar"},
      {"--relatorio", "receita"},
      {"--relatorio", "receita", "--listar", "--original"},
      {"--relatorio", "receita", "--renomear", "Meu"},
      {"--relatorio", "receita", "--renomear", "Meu", " "},
      {"--relatorio", "receita", "--excluir", " "},
      {"--relatorio", "receita", "--listar", "demais"},
  };
  for (const QStringList& args : casos) EXPECT_EQ(comandos::layouts(args, out), UsoErrado) << args.join(' ').toStdString();
  EXPECT_EQ(noBanco(), QStringList({"Fornecido:N", "Meu:N"}));
}

// A new name that another layout of the report has is refused by every command that gives one; a name
// longer than the column or on two lines is refused, never cut or stored as it is.
TEST_F(LayoutsCli, NamesAreNewInTheReportFitTheColumnAndStayOnOneLine) {
  const QString arquivo = inst.root() + "bom.RTM";
  gravaArquivo(arquivo, layoutCom("arquivo"));
  // The same name under another report is no clash.
  fb::exec(inst.openCurrent(),
           "INSERT INTO RB_RELATORIOS (PASTA, CODIGO, NOME, TIPO, MODIFICADO, FORMULARIO, PADRAO, COMPONENTE) "
           "VALUES (0, 0, 'Da Despesa', 1, 43100.5, 'FRMCONSOLIDACAODESPESACAT1', 'N', 'RELATORIO')");
  const QString longo = QString("N").repeated(61);
  struct Caso {
    QStringList args;
    int status;
    QString mensagem;  // part of the last message shown
  };
  const QList<Caso> casos = {
      {{"--importar", arquivo, "Meu"}, Recusado, "Já existe um layout com o nome \"Meu\" neste relatório"},
      {{"--importar", arquivo, "Fornecido"}, Recusado, "Já existe um layout com o nome \"Fornecido\""},
      {{"--importar", arquivo, longo}, Recusado, "no máximo 60 caracteres"},
      {{"--importar", arquivo, "Duas\nlinhas"}, Recusado, "quebras de linha"},
      {{"--copiar", "Meu", "Fornecido"}, Recusado, "Já existe um layout com o nome \"Fornecido\""},
      {{"--renomear", "Meu", "Fornecido"}, Recusado, "Já existe um layout com o nome \"Fornecido\""},
      {{"--renomear", "Meu", "Meu\tcom tab"}, Recusado, "quebras de linha"},
      {{"--renomear", "Meu", QString("M").repeated(61)}, Recusado, "no máximo 60 caracteres"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    tela.messages.clear();
    EXPECT_EQ(roda(c.args), c.status);
    ASSERT_FALSE(tela.messages.isEmpty());
    bool dito = false;
    for (const ui::Message& m : tela.messages) dito = dito || m.text.contains(c.mensagem);
    EXPECT_TRUE(dito) << tela.texts().join(" / ").toStdString();
    EXPECT_EQ(noBanco(), QStringList({"Da Despesa:N", "Fornecido:N", "Meu:N"}));
  }
  // Its own name again, and a name only another report has, are fine.
  EXPECT_EQ(roda({"--renomear", "Meu", "Meu"}), Concluido);
  EXPECT_EQ(roda({"--importar", arquivo, "Da Despesa"}), Concluido);
  EXPECT_EQ(roda({"--importar", arquivo, QString("A").repeated(60)}), Concluido);
  EXPECT_EQ(noBanco(), QStringList({QString("A").repeated(60) + ":N", "Da Despesa:N", "Da Despesa:N", "Fornecido:N",
                                    "Meu:N"}));
}

// A database written before names were kept apart: the rows that share a name keep working, each by its
// key; a name alone that several rows have is refused with their codes.
TEST_F(LayoutsCli, RowsThatShareANameAreChosenByTheirCode) {
  grava("Meu", layoutCom("segundo"), false);
  const QStringList antes = linhasNoBanco();
  ASSERT_EQ(antes.size(), 3);
  const QString primeiro = antes[0].section(':', 0, 0), segundo = antes[2].section(':', 0, 0);
  ASSERT_EQ(antes[2], segundo + ":Meu:N");

  ASSERT_EQ(roda({"--listar"}), Concluido);
  EXPECT_TRUE(saida.contains("Meu\t31/12/2017 12:00\tN\tcódigo " + primeiro + "\n")) << saida.toStdString();
  EXPECT_TRUE(saida.contains("Meu\t31/12/2017 12:00\tN\tcódigo " + segundo + "\n")) << saida.toStdString();
  EXPECT_TRUE(saida.contains("Fornecido\t31/12/2017 12:00\tN\tfornecido\n")) << saida.toStdString();

  EXPECT_EQ(roda({"--excluir", "Meu"}), Recusado);
  EXPECT_EQ(roda({"--padrao", "Meu", "--codigo", "999"}), Recusado);
  EXPECT_EQ(roda({"--padrao", "Fornecido", "--codigo", segundo}), Recusado);  // that code is another name's
  EXPECT_EQ(linhasNoBanco(), antes);

  ASSERT_EQ(roda({"--padrao", "Meu", "--codigo", segundo}), Concluido);
  EXPECT_EQ(linhasNoBanco(), QStringList({antes[0], antes[1], segundo + ":Meu:S"}));
  const QString arquivo = inst.root() + "segundo.RTM";
  ASSERT_EQ(roda({"--exportar", "Meu", arquivo, "--codigo", segundo}), Concluido);
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  report::Report lido;
  lido.loadTemplate(f.readAll());
  EXPECT_EQ(lido.label("Versao").text, QString("segundo"));
  ASSERT_EQ(roda({"--excluir", "Meu", "--codigo", segundo}), Concluido);
  EXPECT_EQ(linhasNoBanco(), QStringList({antes[0], antes[1]}));
  EXPECT_EQ(layoutNoBanco("Meu"), layoutCom("meu"));
  EXPECT_EQ(roda({"--listar", "--codigo", primeiro}), UsoErrado);
}

// A valid template that lacks groups of the report (the revenue report has seventeen levels) is refused
// at import, naming what it lacks; nothing is stored.
TEST_F(LayoutsCli, ALayoutThatDoesNotFitTheReportIsRefusedAtImport) {
  report::Report curto;
  relatorios::montaLayoutReceita(curto);
  while (curto.groups().size() > 3) curto.removeGroup(curto.groups().back()->name());
  curto.removeComponent("pcodigo");
  const QString arquivo = inst.root() + "curto.RTM";
  gravaArquivo(arquivo, curto.templateBytes());
  EXPECT_EQ(roda({"--importar", arquivo, "Curto"}), Recusado);
  const QString dito = tela.texts().join('\n');
  EXPECT_TRUE(dito.contains("não serve para este relatório")) << dito.toStdString();
  EXPECT_TRUE(dito.contains("o grupo 4 (nível \"N3\")")) << dito.toStdString();
  EXPECT_TRUE(dito.contains("o grupo 17 (nível \"FONCODIGO\")")) << dito.toStdString();
  EXPECT_TRUE(dito.contains("o rótulo \"pcodigo\"")) << dito.toStdString();
  EXPECT_EQ(noBanco(), QStringList({"Fornecido:N", "Meu:N"}));
}

// Two processes importing one name at once: one stores it, the other is refused.
class LayoutsProcessos : public LayoutsCli {
 protected:
  // The program, as a user runs it, with this process's connections closed.
  std::unique_ptr<QProcess> inicia(const QStringList& args) {
    for (const QString& nome : QSqlDatabase::connectionNames())
      if (nome.startsWith(QLatin1String("fixture-"))) fb::close(nome);
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QStringLiteral(QUAX_SIOPE_GERADOR),
             QStringList{"layouts", "--pasta-ini", inst.progFolder(), "--relatorio", "receita"} + args);
    EXPECT_TRUE(p->waitForStarted(10000));
    return p;
  }
  static int termina(QProcess& p, QString* saida) {
    if (!p.waitForFinished(120000)) {
      p.kill();
      p.waitForFinished();
    }
    *saida = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
};

TEST_F(LayoutsProcessos, TwoImportersOfOneNameAtOnce) {
  const QString arquivo = inst.root() + "bom.RTM";
  gravaArquivo(arquivo, layoutCom("arquivo"));
  for (const QString nome : {"Primeiro", "Segundo", "Terceiro"}) {
    SCOPED_TRACE(nome.toStdString());
    std::unique_ptr<QProcess> a = inicia({"--importar", arquivo, nome});
    std::unique_ptr<QProcess> b = inicia({"--importar", arquivo, nome});
    QString saidaA, saidaB;
    const int statusA = termina(*a, &saidaA), statusB = termina(*b, &saidaB);
    EXPECT_EQ(QList<int>({statusA, statusB}).count(Concluido), 1) << (saidaA + saidaB).toStdString();
    EXPECT_EQ(QList<int>({statusA, statusB}).count(Recusado), 1) << (saidaA + saidaB).toStdString();
    EXPECT_TRUE((statusA == Recusado ? saidaA : saidaB).contains("Já existe um layout com o nome"))
        << (saidaA + saidaB).toStdString();
    EXPECT_EQ(noBanco().count(nome + ":N"), 1);
  }
}

// While one writer's new name is not committed yet, a second one waits for its turn and then finds it.
TEST_F(LayoutsProcessos, ASecondWriterWaitsForTheFirstOnesCommit) {
  const QString arquivo = inst.root() + "bom.RTM";
  gravaArquivo(arquivo, layoutCom("arquivo"));
  QSqlDatabase db = inst.openCurrent();
  auto vez = std::make_unique<fb::TableReservation>(db, "VERSAO", "ocupado");
  ASSERT_TRUE(db.transaction());
  fb::exec(db,
           "INSERT INTO RB_RELATORIOS (PASTA, CODIGO, NOME, TIPO, MODIFICADO, FORMULARIO, PADRAO, COMPONENTE) "
           "VALUES (0, 0, 'Disputado', 1, 43100.5, 'FRMCONSOLIDACAOCOMPARARECEITA', 'N', 'RELATORIO2')");
  const QString conexao = db.connectionName();
  // Only this connection stays open (it holds the turn and the uncommitted row), and one that watches the
  // database's attachments: the second program's are the ones it did not see before.
  for (const QString& nome : QSqlDatabase::connectionNames())
    if (nome.startsWith(QLatin1String("fixture-")) && nome != conexao) fb::close(nome);
  QSqlDatabase monitor = inst.openCurrent();
  const auto anexos = [&] {
    QSet<qint64> ids;
    QSqlQuery q = fb::exec(monitor, "SELECT MON$ATTACHMENT_ID FROM MON$ATTACHMENTS "
                                    "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
    while (q.next()) ids.insert(q.value(0).toLongLong());
    return ids;
  };
  const QSet<qint64> antes = anexos();
  std::unique_ptr<QProcess> segundo = std::make_unique<QProcess>();
  segundo->setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert("QUAX_ESPERA_TRAVA", "120");  // its wait for the turn outlasts this test's hold
  segundo->setProcessEnvironment(ambiente);
  segundo->start(QStringLiteral(QUAX_SIOPE_GERADOR), QStringList{"layouts", "--pasta-ini", inst.progFolder(),
                                                                  "--relatorio", "receita", "--importar", arquivo,
                                                                  "Disputado"});
  ASSERT_TRUE(segundo->waitForStarted(10000));
  // From its attachment to its write is local work: a moment later it waits for its turn.
  bool anexado = false;
  while (!anexado && segundo->state() != QProcess::NotRunning) {
    anexado = !(anexos() - antes).isEmpty();
    if (!anexado) segundo->waitForFinished(50);
  }
  EXPECT_TRUE(anexado);
  EXPECT_FALSE(segundo->waitForFinished(2000)) << "the second writer did not wait for its turn";
  monitor = QSqlDatabase();
  ASSERT_TRUE(db.commit());
  vez.reset();
  db = QSqlDatabase();
  fb::close(conexao);
  QString saida;
  EXPECT_EQ(termina(*segundo, &saida), Recusado) << saida.toStdString();
  EXPECT_TRUE(saida.contains("Já existe um layout com o nome \"Disputado\"")) << saida.toStdString();
  EXPECT_EQ(noBanco().count("Disputado:N"), 1);
}

}  // namespace
