// siope-gerador layouts: the layout manager's operations from the command line over the same store,
// supplied layouts protected, a concurrent change refused, and usage errors.
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QTextStream>

#include "TestInstallation.h"
#include "cli/Layouts.h"
#include "cli/Saida.h"
#include "platform/db/Firebird.h"
#include "platform/report/Report.h"
#include "platform/ui/UserInterface.h"

namespace {

QByteArray layoutCom(const QString& texto) {
  report::Report r;
  r.name = QStringLiteral("relatorio2");
  r.pageHeader().height = 10;
  r.pageHeader().addLabel(QStringLiteral("Versao"), texto, QRectF(0, 0, 50, 5));
  return r.templateBytes();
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

}  // namespace
