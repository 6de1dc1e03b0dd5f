/*
 * Runs the bimonthly generator end to end over a fixture municipality and compares the CSV it
 * writes, byte for byte, with lines encoded as Windows-1252 and ended by CR LF. Geracao prepares
 * the installation and its databases. gera() builds a fresh Tdm and generator each time, runs the
 * screen check and, only if it passes, the writing. The scripted interface records each message
 * box and window, so tests can assert on texts, questions and opened windows. Refusals change one
 * thing after prepara() and expect the check to fail. Other tests inject a failing device, close
 * the connection mid-run or call the ArquivoSiope helpers alone.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>

#include "Municipio.h"
#include "data/Tdm.h"
#include "generator/TdmGeradorBimestral.h"
#include "platform/db/DbError.h"
#include "platform/db/Firebird.h"
#include "platform/text/Windows1252.h"
#include "platform/ui/UserInterface.h"

namespace {

// Shown after a complete run; the failure tests check that it never appears.
const char* kSucesso = "Arquivos Gerados Com Sucesso!";

// The revenue lines of bimester 1 with the municipality of the fixture, Brazilian settings.
const QStringList kReceitas1 = {
    "V;1;1;4.11.12.01.01.00;IPTU;155000,00;40000,50;0,00",
    "V;1;1;4.11.13.03.01.00;ITBI;30000,00;3000,00;0,00",
    "V;1;1;4.17.18.05.11.00;Transferências do Salário-Educação;80000,00;8000,00;0,00",
    "V;1;1;472102901000;Contribuição Patronal Intra;12000,00;500,00;0,00",
    "V;1;1;4.95.11.12.01.00;IPTU;40000,00;12000,00;0,00",
};

// The field after V;1 is the sheet number, followed by the code, the name and five values. In this
// fixture the lines come ordered by sheet as text, so 1176 comes before 32, which comes before 7.
// The all-zero line under sheet 32 is kept.
const QStringList kDespesas1 = {
    "V;1;1176;3.33.90.39.00.00;Outros Serviços, Pessoa Jurídica;8000,00;3000,00;0,00;0,00;0,00",
    "V;1;1325;3.33.90.39.00.00;Outros Serviços, Pessoa Jurídica;4000,00;1500,00;0,00;0,00;0,00",
    "V;1;1400;3.31.90.11.00.00;Vencimentos e Vantagens Fixas;3000,00;0,00;0,00;0,00;0,00",
    "V;1;1400;3.33.90.39.00.00;Outros Serviços, Pessoa Jurídica;700,00;0,00;0,00;0,00;0,00",
    "V;1;32;3.31.90.11.00.00;Vencimentos e Vantagens Fixas;0,00;0,00;0,00;0,00;0,00",
    "V;1;32;3.31.90.11.00.00;Vencimentos e Vantagens Fixas;60000,00;10000,00;0,00;0,00;0,00",
    "V;1;32;3.31.90.13.00.00;Obrigações Patronais;15000,00;0,00;0,00;0,00;0,00",
    "V;1;32;3.33.90.39.00.00;Outros Serviços, Pessoa Jurídica;1000,00;0,00;0,00;0,00;0,00",
    "V;1;7;3.31.90.11.00.00;Vencimentos e Vantagens Fixas;131000,00;55000,00;45000,00;39000,00;0,00",
    "V;1;712;3.31.90.11.00.00;Vencimentos e Vantagens Fixas;30000,00;7000,00;0,00;0,00;0,00",
    "V;1;771;3.33.90.30.00.00;Material de Consumo;5000,00;2000,00;2000,00;2000,00;0,00",
};

// Every line, the last one too, ends in CR LF, and the text is encoded as Windows-1252, so
// accented names compare with the generator's bytes.
QByteArray arquivo(const QStringList& linhas) {
  QString text;
  for (const QString& l : linhas) text += l + "\r\n";
  return text::toWindows1252(text);
}

// The open result is not checked: a missing file reads as an empty array, so comparisons against
// it fail instead of throwing.
QByteArray le(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

QString documento(TestInstallation& inst, const QString& nome) { return inst.baseFolder() + "ARQ2018/" + nome; }

// An installation with the fixture municipality, a generator over it and the screen that records.
class Geracao : public ::testing::Test {
 public:
  // Fills the current 2018 database with revenues and expenses and the following one with the 2019
  // budget, then adds the lists. It points the output at SIOPE.csv in the installation root. The
  // state, SP by default, chooses which rules the run follows.
  void prepara(const QString& estado = "SP") {
    municipio = std::make_unique<Municipio>(inst, estado);
    municipio->receitas2018();
    municipio->despesas2018();
    municipio->orcamento2019();
    municipio->listasSiope();
    tela.caminho = inst.root() + "SIOPE.csv";
  }
  // A new Tdm and generator on each call let a second run in one test see changes made since the
  // first. The comma separator matches the expected lines. Because of the &&, GERA_ARQUIVO runs
  // only when VERIFICA_TELA accepts.
  bool gera() {
    dm = std::make_unique<Tdm>();
    gerador = std::make_unique<TdmGeradorBimestral>(*dm);
    gerador->setDecimalSeparator(",");
    return gerador->VERIFICA_TELA(tela) && gerador->GERA_ARQUIVO(tela);
  }
  QByteArray saida() const { return le(tela.caminho); }

  TestInstallation inst;
  std::unique_ptr<Municipio> municipio;
  // port comes after screen, so it is built once screen exists and destroyed before it; while it
  // lives, the messages and windows of the run land in screen.
  ui::ScriptedUserInterface screen;
  ui::ScopedPort port{&screen};
  // The generator's screen: output path, bimester index, entity, revenue and expense switches, the
  // step rows it shows, and a hook called as each step starts.
  TelaTeste tela;
  bool movimentoLancado = false;  // the movement was posted during the run
  // gerador is built over *dm and declared after it, so it is destroyed first.
  std::unique_ptr<Tdm> dm;
  std::unique_ptr<TdmGeradorBimestral> gerador;
};

TEST_F(Geracao, FirstBimesterWritesTheWholeFileByteForByte) {
  prepara();
  ASSERT_TRUE(gera()) << screen.texts().join(" / ").toStdString();
  EXPECT_EQ(saida(), arquivo(kReceitas1 + kDespesas1));
  EXPECT_EQ(screen.messages.last().text, QString(kSucesso));
  EXPECT_EQ(gerador->runState().DTF, QString("28/02/2018"));

  // resumo() gives every step row shown, in order, so a step that is added, dropped or renamed
  // fails here.
  EXPECT_EQ(tela.resumo(),
            QStringList({"Balancete da Receita - Exercicio 2018|1|7", "Gerando o Arquivo CVS da Receita|1|5",
                         "Despesas Próprias Custeadas C/ Impostos e Transferências - Exercício 2018|1|5",
                         "FUNDEB - Exercício 2018 / 2019|1|9",
                         "Despesas Custeadas C/ Recurso Vinculado - Exercício 2018|1|10",
                         "Salário Educação - Exercício 2018|1|11", "Gerando o Arquivo CVS da Despesa|1|11"}));

  // Codes SIOPE does not know are written all the same, listed, and offered as reports.
  ClientDataSet receitas, despesas;
  receitas.loadFromFile(documento(inst, "REC_NAO_CSV_SIOPE.XML"));
  ASSERT_EQ(receitas.recordCount(), 1);
  // The code has twelve digits, so FORMATA_CODIGO leaves it without dots, as its revenue line
  // above shows.
  EXPECT_EQ(receitas.value("CODIGO").toString(), QString("472102901000"));
  EXPECT_EQ(receitas.value("GRUPO").toString(), QString("7"));
  EXPECT_EQ(receitas.value("NOME_GRUPO").toString(), QString("RECEITAS CORRENTES INTRA-ORÇAMENTÁRIAS"));
  despesas.loadFromFile(documento(inst, "DEP_NAO_CSV_SIOPE.XML"));
  ASSERT_EQ(despesas.recordCount(), 1);  // the code exists, but not as a "#" entry
  // The code has eleven digits and is written in the file formatted as 3.33.90.30.00.00, on the
  // sheet 771 line.
  EXPECT_EQ(despesas.value("CODIGO").toString(), QString("33390300000"));
  EXPECT_EQ(despesas.value("PLANILHA").toString(), QString("771"));
  EXPECT_EQ(despesas.value("VALOR4").toDouble(), 2000.0);
  // A box with exactly the Yes and No buttons counts as a question; two are expected, matching the
  // two lists read above.
  int perguntas = 0;
  for (const auto& m : screen.messages) perguntas += m.buttons == (ui::Yes | ui::No);
  EXPECT_EQ(perguntas, 2);

  // The settings file keeps the path for the next time the window opens.
  EXPECT_EQ(TdmGeradorBimestral::LER_CAMINHO(), tela.caminho);
}

// limpaDescricao turns both CR and LF into blanks, so 'IP' CR LF 'TU' is written 'IP  TU' in both
// IPTU revenue lines, and each record stays on one line.
TEST_F(Geracao, LineBreaksInsideADescriptionNeverSplitARecord) {
  prepara();
  municipio->sql(municipio->atual, "UPDATE RECTAB SET NOMRE = 'IP' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'TU' "
                                   "WHERE NOMRE = 'IPTU'");
  ASSERT_TRUE(gera()) << screen.texts().join(" / ").toStdString();
  QStringList linhas = kReceitas1 + kDespesas1;
  linhas[0] = "V;1;1;4.11.12.01.01.00;IP  TU;155000,00;40000,50;0,00";
  linhas[4] = "V;1;1;4.95.11.12.01.00;IP  TU;40000,00;12000,00;0,00";
  EXPECT_EQ(saida(), arquivo(linhas));
}

// SC has no rule of its own, so the sources come from the selections stored in the fixture; with
// them present, the output equals the SP one.
TEST_F(Geracao, AStateWithoutARuleUsesTheUsersSelections) {
  prepara("SC");
  ASSERT_TRUE(gera()) << screen.texts().join(" / ").toStdString();
  EXPECT_TRUE(screen.windows.isEmpty());  // the selections were there: no window asked for them
  EXPECT_EQ(saida(), arquivo(kReceitas1 + kDespesas1));
}

TEST_F(Geracao, RioGrandeDoSulFollowsSiapc) {
  prepara("RS");
  ASSERT_TRUE(gera()) << screen.texts().join(" / ").toStdString();
  // Salário-educação by source: the revenue record has none, so nothing counts as salário-educação.
  QStringList esperado = kDespesas1;
  esperado.removeLast();
  // Worked: the Material de Consumo expense, 5000,00;2000,00;2000,00;2000,00, leaves sheet 771 and
  // is written under sheet 1176, first in the file.
  esperado.insert(0, "V;1;1176;3.33.90.30.00.00;Material de Consumo;5000,00;2000,00;2000,00;2000,00;0,00");
  EXPECT_EQ(saida(), arquivo(kReceitas1 + esperado));

  municipio->sql(municipio->atual, "INSERT INTO TCERS_PARAM (SIAPC) VALUES ('V')");
  screen.messages.clear();
  ASSERT_TRUE(gera());
  // Own resources by link 000001/000020: none of the records has one.
  const QString texto = QString::fromLatin1(saida());
  EXPECT_FALSE(texto.contains("V;1;7;")) << texto.toStdString();
  EXPECT_FALSE(texto.contains("V;1;712;"));
  EXPECT_TRUE(texto.contains("V;1;1176;3.33.90.39.00.00;"));
  EXPECT_TRUE(texto.contains("V;1;771;3.33.90.30.00.00;"));
  EXPECT_TRUE(texto.contains("V;1;32;3.31.90.13.00.00;"));
}

// Worked: with entity 1 alone, the first IPTU line drops from 155000,00;40000,50 to
// 105000,00;30000,00, so the other 50000,00 and 10000,50 belong to other entities.
TEST_F(Geracao, EntityFilterAndPartialRuns) {
  prepara();
  tela.empresa = "1";
  ASSERT_TRUE(gera());
  const QString texto = QString::fromUtf8(text::fromWindows1252(saida()).toUtf8());
  EXPECT_TRUE(texto.contains("V;1;1;4.11.12.01.01.00;IPTU;105000,00;30000,00;0,00\r\n"));
  EXPECT_FALSE(texto.contains("472102901000"));  // entity 3
  EXPECT_TRUE(texto.contains("V;1;1;4.95.11.12.01.00;IPTU;40000,00;12000,00;0,00"));  // borrowed entity 1
  EXPECT_TRUE(texto.contains("V;1;7;3.31.90.11.00.00;Vencimentos e Vantagens Fixas;110000,00;50000,00;40000,00;35000,00"));

  // With the filter cleared and revenues off, only the expense lines are written, in the same
  // bytes as in the full file; the reverse gives only the revenue lines.
  tela.empresa.clear();
  tela.receitas = false;
  ASSERT_TRUE(gera());
  EXPECT_EQ(saida(), arquivo(kDespesas1));

  tela.receitas = true;
  tela.despesas = false;
  ASSERT_TRUE(gera());
  EXPECT_EQ(saida(), arquivo(kReceitas1));
}

TEST_F(Geracao, SixthBimesterAddsTheFollowingYear) {
  prepara();
  // Index 5 is the sixth bimester, the highest accepted (6 is refused below). The run then ends on
  // 31 December and fills the last column from the following year.
  tela.indice = 5;
  ASSERT_TRUE(gera()) << screen.texts().join(" / ").toStdString();
  EXPECT_EQ(gerador->runState().DTF, QString("31/12/2018"));
  QStringList despesas = kDespesas1;
  despesas[2] = "V;1;1400;3.31.90.11.00.00;Vencimentos e Vantagens Fixas;3000,00;0,00;0,00;0,00;9000,00";  // once
  despesas[6] = "V;1;32;3.31.90.13.00.00;Obrigações Patronais;15000,00;0,00;0,00;0,00;16000,00";
  despesas[8] = "V;1;7;3.31.90.11.00.00;Vencimentos e Vantagens Fixas;131000,00;55000,00;45000,00;39000,00;140000,00";
  const QStringList receitas = {
      "V;1;1;4.11.12.01.01.00;IPTU;156000,00;60000,50;120000,00",
      "V;1;1;4.11.13.03.01.00;ITBI;30000,00;3000,00;0,00",
      "V;1;1;4.11.13.05.01.00;Taxa de Licença;0,00;0,00;7000,00",  // only in the following year
      "V;1;1;4.17.18.05.11.00;Transferências do Salário-Educação;80000,00;8000,00;0,00",
      "V;1;1;472102901000;Contribuição Patronal Intra;12000,00;500,00;0,00",
      "V;1;1;4.95.11.12.01.00;IPTU;40000,00;12000,00;25000,00",
  };
  EXPECT_EQ(saida(), arquivo(receitas + despesas));
  // The second step row now reads the 2019 revenue balance, a row the first bimester never shows.
  EXPECT_EQ(tela.linhas[1].caption, QString("Balancete da Receita - Exercicio 2019"));
}

// Through a server (QUAX_TEST_SERVIDOR) as on a shared installation: a movement another user posts while
// the run reads leaves the file as it was when the run began; the next run has it.
TEST_F(Geracao, MovementsPostedDuringTheRunWaitForTheNextRun) {
  prepara();
  // The hook posts only as the 2018 revenue balance step starts, after the run has begun. It
  // records that it posted, so the test cannot pass without posting.
  tela.aoIniciarEtapa = [&](const QString& caption) {
    if (caption != "Balancete da Receita - Exercicio 2018") return;
    movimentoLancado = true;
    municipio->sql(municipio->atual, "INSERT INTO RECEIT (LANCAMENTO, FICHA, DTLAN, VAREC) VALUES "
                                     "(50, 4, '2018-02-01', 100)");
    municipio->sql(municipio->atual, "INSERT INTO DESPES (EMPENHO, FICHA, DATAE, VADEM) VALUES "
                                     "(5000, 101, '2018-02-01', 200)");
  };
  ASSERT_TRUE(gera()) << screen.texts().join(" / ").toStdString();
  ASSERT_TRUE(movimentoLancado);
  EXPECT_EQ(saida(), arquivo(kReceitas1 + kDespesas1));

  tela.aoIniciarEtapa = {};
  ASSERT_TRUE(gera());
  const QString texto = QString::fromLatin1(saida());
  // Worked: the 100 posted raises the ITBI second value from 3000,00 to 3100,00, and the 200
  // raises sheet 7's second value from 55000,00 to 55200,00.
  EXPECT_TRUE(texto.contains("V;1;1;4.11.13.03.01.00;ITBI;30000,00;3100,00;0,00")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("V;1;7;3.31.90.11.00.00;Vencimentos e Vantagens Fixas;131000,00;55200,00;"));
}

TEST_F(Geracao, MissingFollowingYearStopsTheAnnualRunSilently) {
  prepara();
  // The connection to the 2019 database is closed before its file is removed. Index 5 then makes
  // the run look for that year, and it stops with the not-found message, never the success one.
  fb::close(municipio->seguinte.connectionName());
  QFile::remove(inst.baseFolder() + "ARQ2019/QUAX2019.FDB");
  tela.indice = 5;
  EXPECT_FALSE(gera());
  ASSERT_FALSE(screen.messages.isEmpty());
  EXPECT_TRUE(screen.messages.last().text.startsWith("Não foi encontrado a Base de dados do Exercicio Seguinte (2019)"));
  for (const auto& m : screen.messages) EXPECT_NE(m.text, QString(kSucesso));
}

// One refusal: a change applied after prepara(), the exact last message, and the name of the last
// window opened.
struct Recusa {
  const char* nome;
  std::function<void(Geracao&)> prepara;
  const char* mensagem;
  const char* janela;  // the window the check opens, or ""
};

class Recusas : public Geracao, public ::testing::WithParamInterface<Recusa> {};

// The last check passes when the output file is absent or empty: a refused run may leave an empty
// file but no content.
TEST_P(Recusas, RefuseWithTheirMessage) {
  prepara();
  GetParam().prepara(*this);
  EXPECT_FALSE(gera());
  ASSERT_FALSE(screen.messages.isEmpty());
  EXPECT_EQ(screen.messages.last().text, QString::fromUtf8(GetParam().mensagem));
  EXPECT_EQ(screen.windows.isEmpty() ? QString() : screen.windows.last().name, QString(GetParam().janela));
  EXPECT_FALSE(QFile::exists(tela.caminho) && !saida().isEmpty());
}

// Worked: an entity must be plain digits that fit an int, so '+1', '-1' and 2147483648 (one past
// the int maximum) are invalid. '0' and '999' are digits but match no entity, so they get the
// not-found text. Index -1 means no bimester chosen; 6 is one past the sixth.
INSTANTIATE_TEST_SUITE_P(
    Checks, Recusas,
    ::testing::Values(
        Recusa{"NoBimester", [](Geracao& g) { g.tela.indice = -1; }, "Escolha o Bimestre de Referência !", ""},
        Recusa{"BeyondTheSixth", [](Geracao& g) { g.tela.indice = 6; },
               "Disponível Somente até o Sexto Bimestre para o SIOPE 2018 !", ""},
        Recusa{"FolderMissing", [](Geracao& g) { g.tela.caminho = g.inst.root() + "nao/existe/S.csv"; },
               "Escolha um Diretório Válido para Salvar o Arquivo !", ""},
        Recusa{"EntityNotANumber", [](Geracao& g) { g.tela.empresa = "1) OR (1=1"; },
               "Entidade Contábil inválida: \"1) OR (1=1\". Informe somente o código numérico da entidade.", ""},
        Recusa{"EntityUnknown", [](Geracao& g) { g.tela.empresa = "999"; },
               "Entidade Contábil não encontrada: \"999\". Informe o código de uma entidade cadastrada.", ""},
        Recusa{"EntityZero", [](Geracao& g) { g.tela.empresa = "0"; },
               "Entidade Contábil não encontrada: \"0\". Informe o código de uma entidade cadastrada.", ""},
        Recusa{"EntitySigned", [](Geracao& g) { g.tela.empresa = "+1"; },
               "Entidade Contábil inválida: \"+1\". Informe somente o código numérico da entidade.", ""},
        Recusa{"EntityNegative", [](Geracao& g) { g.tela.empresa = "-1"; },
               "Entidade Contábil inválida: \"-1\". Informe somente o código numérico da entidade.", ""},
        Recusa{"EntityBeyondInteger", [](Geracao& g) { g.tela.empresa = "2147483648"; },
               "Entidade Contábil inválida: \"2147483648\". Informe somente o código numérico da entidade.", ""},
        Recusa{"Unrelated366",
               [](Geracao& g) { g.municipio->sql(g.municipio->atual, "UPDATE DESDIS SET SIOPE_ID = NULL WHERE FICHA = 109"); },
               "Existem Fichas com SubFunções 366 ou 367 ou 368 sem relacionar, por favor relacione !",
               "TFRelacionaSIOPE"},
        Recusa{"Unclassified365",
               [](Geracao& g) {
                 g.municipio->sql(g.municipio->atual,
                                  "UPDATE DESDIS SET TIPO = 'EI', EDCRECHE = NULL, EDPREESCOLA = NULL WHERE FICHA = 108");
               },
               "Existe Fichas de Educação Infantil, Informe se são \"Creche\" ou \"Pré-Escola\"", "TfrmEDInfantil"},
        Recusa{"BlankRevenueCode",
               [](Geracao& g) { g.municipio->sql(g.municipio->atual, "UPDATE RECDIS SET CONTA_SIOPE = '  ' WHERE FICHA = 4"); },
               "Existem Registros sem Relacionamento na Receita Adm Direta do Exercicio Atual.", ""},
        Recusa{"EmptyDeductionCode",
               [](Geracao& g) {
                 // A code made only of blanks, as in the revenue row above, and an empty code are
                 // both refused as unrelated.
                 g.municipio->sql(g.municipio->atual, "UPDATE RECORC_DEDUCOES SET CONTA_SIOPE = '' WHERE FICHA = 4");
               },
               "Existem Registros sem Relacionamento na Receita de Dedução Adm Direta do Exercicio Atual.", ""},
        Recusa{"UnrelatedExpenseFollowingYear",
               [](Geracao& g) {
                 // Index 5 makes the run use the following year, whose expense relations this
                 // change breaks.
                 g.tela.indice = 5;
                 g.municipio->sql(g.municipio->seguinte,
                                  "UPDATE TABCATEC SET CONTA_SIOPE = NULL WHERE CATEC = '3.1.90.14.00'");
               },
               "Existem Registros sem Relacionamento na Despesa Adm Direta do Exercicio Seguinte.", ""},
        Recusa{"RevenueCodeListMissing",
               [](Geracao& g) { QFile::remove(g.inst.tabdefFolder() + "SIOPE_RECEITA_2016.XML"); },
               "Arquivo de Parametro Não Encontrado!\r\nFaça uma Atualização do Módulo \"Arquivos Auxiliares "
               "(Tabdef)\"",
               ""}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Geracao, StateWithoutSelectionsIsRefusedWhenTheUserLeavesTheWindow) {
  prepara("SC");
  // With every source marked as linked, SC has no own resource chosen: the check opens
  // TfrmRecursos and, with nothing chosen there, refuses.
  municipio->sql(municipio->atual, "UPDATE FONCODIGO SET VINCULADO = 'S'");
  EXPECT_FALSE(gera());
  EXPECT_EQ(screen.messages.last().text, QString("Não Existem Recursos Próprios Selecionados, por favor selecione !"));
  ASSERT_EQ(screen.windows.size(), 1);
  EXPECT_EQ(screen.windows[0].name, QString("TfrmRecursos"));

  // A user who chooses in the window is asked again only while nothing is chosen.
  municipio->sql(municipio->atual, "UPDATE FONCODIGO SET VINCULADO = 'N'");
  // Sources are unlinked again, but the municipality's linked resource is cleared, so the refusal
  // moves to the next check and its TFrmVinculo window.
  municipio->sql(municipio->atual, "UPDATE CADCLI SET SIOPE_VINCULO = NULL");
  screen.windows.clear();
  EXPECT_FALSE(gera());
  EXPECT_EQ(screen.messages.last().text, QString("Não Existem Recursos Vinculados Selecionados, por favor selecione !"));
  EXPECT_EQ(screen.windows.last().name, QString("TFrmVinculo"));
}

// A device that takes `limite` bytes and then refuses, like a file another program holds.
class DispositivoCheio : public QBuffer {
 public:
  // Writes append to destino in memory until the total would pass limite. The chunk that would
  // cross it is refused whole with -1. Worked: with limit 100 and 90 held, a 20-byte chunk is
  // refused and the 90 stay.
  explicit DispositivoCheio(qint64 limite, QByteArray* destino) : limite_(limite), destino_(destino) {
    setBuffer(destino_);
    open(QIODevice::WriteOnly | QIODevice::Append);
  }

 protected:
  qint64 writeData(const char* data, qint64 len) override {
    if (destino_->size() + len > limite_) return -1;
    return QBuffer::writeData(data, len);
  }

 private:
  qint64 limite_;
  QByteArray* destino_;
};

TEST_F(Geracao, WriteFailureKeepsTheLinesButNeverReportsSuccess) {
  prepara();
  QByteArray escrito;
  const QByteArray completo = arquivo(kReceitas1 + kDespesas1);
  const qint64 limite = arquivo(kReceitas1).size() + 30;  // fails inside the first expense line
  dm = std::make_unique<Tdm>();
  gerador = std::make_unique<TdmGeradorBimestral>(*dm);
  gerador->setDecimalSeparator(",");
  // The opener hands the generator the limited device instead of a real file, so the run writes
  // into escrito.
  gerador->setFileOpener([&](const QString&) { return std::make_unique<DispositivoCheio>(limite, &escrito); });
  ASSERT_TRUE(gerador->VERIFICA_TELA(tela));
  EXPECT_FALSE(gerador->GERA_ARQUIVO(tela));
  EXPECT_TRUE(gerador->fileIncomplete());
  EXPECT_TRUE(completo.startsWith(escrito));
  EXPECT_TRUE(escrito.startsWith(arquivo(kReceitas1)));
  QStringList textos = screen.texts();
  // The message gives the device's own words, not a guess that the SIOPE application holds the file.
  EXPECT_EQ(textos.filter("Não foi possivel inserir registro no arquivo de importação \"SIOPE\": ").size(), 1)
      << textos.join(" / ").toStdString();
  EXPECT_TRUE(textos.filter("em execução").isEmpty());
  EXPECT_FALSE(textos.contains(kSucesso));
  EXPECT_TRUE(textos.last().startsWith("O arquivo " + tela.caminho + " não foi gerado: não foi possível gravar todos"));
  EXPECT_EQ(tela.linhas.last().caption, QString("Gerando o Arquivo CVS da Despesa"));
  EXPECT_EQ(tela.linhas.last().imagem, 2);  // the step never finished
}

TEST_F(Geracao, DatabaseErrorMidRunEndsTheRunKeepingTheLinesWritten) {
  prepara();
  // An earlier SIOPE.csv is written first, so the test can see it survive the failed run.
  const QByteArray anterior = arquivo({"V;1;1;ANTERIOR;0,00;0,00;0,00"});
  {
    QFile f(tela.caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(anterior);
  }
  // The hook is set before dm is replaced. It captures dm by reference, so it closes the
  // connection of the Tdm that the run actually uses, as the FUNDEB step starts.
  tela.aoIniciarEtapa = [&](const QString& caption) {
    if (caption.startsWith("FUNDEB")) dm->Conexao().close();
  };
  dm = std::make_unique<Tdm>();
  gerador = std::make_unique<TdmGeradorBimestral>(*dm);
  gerador->setDecimalSeparator(",");
  ASSERT_TRUE(gerador->VERIFICA_TELA(tela));
  // Closing the connection makes the run throw instead of returning false.
  EXPECT_ANY_THROW(gerador->GERA_ARQUIVO(tela));
  // The previous file stays; the lines written go to a file whose name says it is incomplete.
  const QString incompleto = inst.root() + "SIOPE.INCOMPLETO.csv";
  EXPECT_EQ(saida(), anterior);
  EXPECT_EQ(le(incompleto), arquivo(kReceitas1));
  EXPECT_FALSE(screen.texts().contains(kSucesso));
  EXPECT_TRUE(screen.texts().last().contains(incompleto)) << screen.texts().join(" / ").toStdString();
  // Listing hidden files too shows that no other SIOPE file, temporary or not, is left beside the
  // two.
  EXPECT_EQ(QDir(inst.root()).entryList({"*SIOPE*"}, QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({"SIOPE.INCOMPLETO.csv", "SIOPE.csv"}));
}

// Worked: -0.004 gives 0,00 with no minus sign, -12.5 gives 12,50 and -1234.567 gives 1234,57, so
// the sign is dropped and two places are kept. A null QVariant gives 0,00, and the separator is
// the one passed.
TEST(ArquivoSiope, ValuesAndCodes) {
  EXPECT_EQ(ArquivoSiope::formataValor(-0.004, ","), QString("0,00"));
  EXPECT_EQ(ArquivoSiope::formataValor(-12.5, ","), QString("12,50"));
  EXPECT_EQ(ArquivoSiope::formataValor(-1234.567, ","), QString("1234,57"));
  EXPECT_EQ(ArquivoSiope::formataValor(150000.5, "."), QString("150000.50"));
  EXPECT_EQ(ArquivoSiope::formataValor(QVariant(), ","), QString("0,00"));
  // Only eleven digits get dots, grouped 1.2.2.2.2.2; ten and twelve digits come back unchanged.
  EXPECT_EQ(ArquivoSiope::FORMATA_CODIGO("12345678901"), QString("1.23.45.67.89.01"));
  EXPECT_EQ(ArquivoSiope::FORMATA_CODIGO("1234567890"), QString("1234567890"));
  EXPECT_EQ(ArquivoSiope::FORMATA_CODIGO("123456789012"), QString("123456789012"));
  EXPECT_EQ(ArquivoSiope::limpaDescricao(" \tReceita de teste \r\n"), QString("Receita de teste"));
  EXPECT_EQ(ArquivoSiope::limpaDescricao("a;b"), QString("a,b"));
  // A line break or any control character inside would split the record: a blank, as ";" is a ",".
  EXPECT_EQ(ArquivoSiope::limpaDescricao("IP\r\nTU\tX\x01Y\x7fZ"), QString("IP  TU X Y Z"));
  EXPECT_EQ(ArquivoSiope::limpaDescricao(QString("a") + QChar(0x2028) + "b"), QString("a b"));
  // The .INCOMPLETO mark goes before .csv, or is added together with .csv when the path has no
  // extension.
  EXPECT_EQ(ArquivoSiope::caminhoIncompleto("/x/SIOPE_2018.csv"), QString("/x/SIOPE_2018.INCOMPLETO.csv"));
  EXPECT_EQ(ArquivoSiope::caminhoIncompleto("/x/SIOPE"), QString("/x/SIOPE.INCOMPLETO.csv"));
}

}  // namespace
