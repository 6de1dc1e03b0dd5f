// siope-gerador relacionar: the editor's page on the command line, dry run and saving, and the end to end
// with the generator's completeness checks.
#include <QDir>
#include <QFile>

#include "Contas.h"
#include "cli/ComandoRelacionar.h"
#include "data/Configuracao.h"
#include "generator/TdmGeradorBimestral.h"
#include "platform/db/Firebird.h"
#include "platform/text/Windows1252.h"

namespace {

// Result of one command run: the status comandos::relacionar returned and its output split into
// lines, with empty lines dropped.
struct Execucao {
  int status = -1;
  QStringList linhas;
};

}  // namespace

class ComandoRelacionar : public Contas {
 protected:
  void SetUp() override {
    Contas::SetUp();
    // Points the program folder at the test installation for each test; TearDown resets it to
    // empty before the base teardown.
    config::setProgramFolder(inst.progFolder());
  }
  void TearDown() override {
    config::setProgramFolder(QString());
    Contas::TearDown();
  }
  Execucao relacionar(const QStringList& args) {
    QString saida;
    QTextStream out(&saida);
    Execucao e;
    e.status = comandos::relacionar(args, out);
    // QTextStream buffers, so it is flushed before the string is split.
    out.flush();
    e.linhas = saida.split('\n', Qt::SkipEmptyParts);
    return e;
  }
};

TEST_F(ComandoRelacionar, WithoutGravarNothingIsWrittenAndTheChangedRowsArePrinted) {
  // Contas cleared the codes of 3.3.90.30.00 and 4.4.90.52.00, so these are the two rows changed,
  // each printed as category, chosen code and a name, separated by tabs.
  const Execucao e = relacionar({"despesa", "--automatico"});
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.linhas, QStringList({"3.3.90.30.00\t33390390000\tMATERIAL DE CONSUMO",
                                   "4.4.90.52.00\t33190110000\tEQUIPAMENTOS", "2 linha(s) alterada(s).",
                                   "Simulação: nada foi gravado (use --gravar)."}));
  // Without --gravar the database still holds NULL for the category.
  EXPECT_EQ(despesa("3.3.90.30.00"), "null");
}

TEST_F(ComandoRelacionar, StepsRunInOrderAndGravarSavesThePage) {
  // Clear, then import (expense: fills empty rows only), then relate the rest automatically, export, list.
  ClientDataSet arquivo;
  // Import file with one CONTA_SIOPE/CODIGO pair, mapping category 3.1.90.11.00 to 33190130000.
  arquivo.setFieldDefs({FieldDef("CONTA_SIOPE", FieldType::String, 30), FieldDef("CODIGO", FieldType::String, 30)});
  arquivo.createDataSet();
  arquivo.appendRecord({"33190130000", "3.1.90.11.00"});
  arquivo.saveToFile(inst.root() + "entrada.xml");
  const Execucao e = relacionar({"despesa", "--limpar", "--importar", inst.root() + "entrada.xml", "--automatico",
                                 "--exportar", inst.root() + "saida", "--listar", inst.root() + "lista.pdf", "--gravar"});
  ASSERT_EQ(e.status, 0) << e.linhas.join('\n').toStdString();
  EXPECT_EQ(despesa("3.1.90.11.00"), "33190130000");  // imported after the clearing
  EXPECT_EQ(despesa("3.1.90.13.00"), "33190130000");  // relating automatically after the import
  EXPECT_EQ(despesa("4.4.90.52.00"), "33190110000");
  EXPECT_TRUE(e.linhas.contains("Relacionamento exportado: " + inst.root() + "saida.xml"));
  EXPECT_TRUE(e.linhas.contains("Gravado."));
  ClientDataSet exportado;
  exportado.loadFromFile(inst.root() + "saida.xml");
  EXPECT_EQ(exportado.recordCount(), 5);
  QFile pdf(inst.root() + "lista.pdf");
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // The listing is checked only by its PDF header bytes.
  EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
}

TEST_F(ComandoRelacionar, WhatTheWindowDoesNotOfferIsRefusedAsWrongUsage) {
  for (const QStringList& args : {QStringList{"deducao", "--automatico"}, QStringList{"receita", "--seguinte", "--automatico"},
                                  QStringList{"deducao", "--exportar", "x.xml"}, QStringList{"outra"},
                                  QStringList{"receita", "--importar"}, QStringList{"receita", "--desconhecida"}}) {
    SCOPED_TRACE(args.join(' ').toStdString());
    // Each of these argument lists must end in status 2.
    EXPECT_EQ(relacionar(args).status, 2);
  }
  // Checked after all the refused runs, so none of them wrote the revenue code.
  EXPECT_EQ(receita(5), "null");
}

TEST_F(ComandoRelacionar, ARefusedRowRollsTheSaveBackWithStatusThreeAndEveryRefusedRowPrinted) {
  // The trigger raises this exception on updating RECDIS rows 2 and 5, two of the three rows
  // Contas left without a code.
  sql("CREATE EXCEPTION E_CONTA_BLOQUEADA 'Conta bloqueada'");
  // SET TERM lets the trigger body hold semicolons inside the script.
  fb::runScript(municipio->atual,
                "SET TERM ^ ;\nCREATE TRIGGER RECDIS_BLOQUEIO FOR RECDIS BEFORE UPDATE AS BEGIN IF (NEW.FICHA IN (2, 5)) "
                "THEN EXCEPTION E_CONTA_BLOQUEADA; END^\nSET TERM ; ^\n");
  const Execucao e = relacionar({"receita", "--automatico", "--gravar"});
  EXPECT_EQ(e.status, 3);
  // Both refused rows are printed, and row 5's line carries the exception text.
  EXPECT_EQ(e.linhas.filter("Recusada: ").size(), 2) << e.linhas.join('\n').toStdString();
  EXPECT_TRUE(e.linhas.filter("Recusada: 5: ").first().contains("Conta bloqueada"));
  EXPECT_TRUE(e.linhas.contains("Nada foi gravado: a transação foi desfeita."));
  // Row 3 is accepted by the trigger but still NULL, because the whole transaction was rolled
  // back.
  EXPECT_EQ(receita(3), "null");
}

// After relating every account on the command line, the generator's completeness checks pass and the
// SIOPE file carries the chosen codes.
TEST_F(ComandoRelacionar, AfterRelatingEverythingTheGeneratorRunsAndTheFileCarriesTheCodes) {
  {
    // The one revenue account without any correlation is related by hand first.
    sql("UPDATE RECDIS SET CONTA_SIOPE = '41113050100' WHERE FICHA = 21");
  prontoParaGerar();
  }
  {
    TelaTeste antes;
    antes.caminho = inst.root() + "antes.csv";
    Tdm dmAntes;
    TdmGeradorBimestral gerador(dmAntes);
    // Before relating, the screen check passes but the file generation refuses and shows the
    // unrelated-revenue message.
    EXPECT_TRUE(gerador.VERIFICA_TELA(antes));
    EXPECT_FALSE(gerador.GERA_ARQUIVO(antes));
    EXPECT_TRUE(tela.texts().contains("Existem Registros sem Relacionamento na Receita Adm Direta do Exercicio Atual."))
        << tela.texts().join('\n').toStdString();
  }
  ASSERT_EQ(relacionar({"receita", "--automatico", "--gravar"}).status, 0);
  ASSERT_EQ(relacionar({"despesa", "--automatico", "--gravar"}).status, 0);
  // Earlier messages are cleared so the failure output shows only those from the generation run.
  tela.messages.clear();
  TelaTeste telaGeracao;
  telaGeracao.caminho = inst.root() + "SIOPE.csv";
  // A fresh context opened after the saves, so the generator reads the codes just written.
  Tdm dmGeracao;
  TdmGeradorBimestral gerador(dmGeracao);
  ASSERT_TRUE(gerador.VERIFICA_TELA(telaGeracao)) << tela.texts().join(QChar(10)).toStdString();
  ASSERT_TRUE(gerador.GERA_ARQUIVO(telaGeracao)) << tela.texts().join('\n').toStdString();
  QFile csv(telaGeracao.caminho);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  // The file is read as Windows-1252.
  const QString conteudo = text::fromWindows1252(csv.readAll());
  // Codes appear regrouped with dots and followed by ';'. For example, 47210290100 is written as
  // 4.72.10.29.01.00 and 33390390000 as 3.33.90.39.00.00.
  for (const char* codigo : {"4.72.10.29.01.00;", "4.17.18.05.11.00;", "3.33.90.39.00.00;Material de Consumo;"})
    EXPECT_TRUE(conteudo.contains(codigo)) << codigo << "\n" << conteudo.toStdString();
}
