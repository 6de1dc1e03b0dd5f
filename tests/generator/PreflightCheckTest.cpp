/*
 * Checks PreflightCheck, the pass that lists every blocker of a SIOPE run before it starts,
 * against the refusals of the generator itself on a fixture municipality. The Verificar fixture
 * builds a complete municipality for each test and points the screen at SIOPE.csv under the
 * installation root; verifica runs the check over a fresh Tdm, and gera runs the whole generator.
 * bloqueios pairs each blocker with a change that causes it, the message expected and a change
 * that mends it, in the order a run meets them. The tests compare the check's list, its records
 * and remedies, and the installation's files with what runs do and leave behind.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Municipio.h"
#include "data/Tdm.h"
#include "generator/Checagens.h"
#include "generator/TdmGeradorBimestral.h"
#include "generator/PreflightCheck.h"
#include "platform/db/Firebird.h"
#include "platform/ui/UserInterface.h"

namespace {

// Keeps only the messages, in the check's order, so a whole list compares in one assertion.
QStringList mensagens(const QList<Blocker>& pendencias) {
  QStringList m;
  for (const Blocker& p : pendencias) m << p.message;
  return m;
}

// Every file under the installation's folders, with its size and time: what a check must leave as it was.
// The databases are left out: the engine stamps a file it attaches.
QStringList arquivos(const QString& pasta) {
  QStringList lista;
  QDir dir(pasta);
  // Entries come sorted by name, so two listings of an unchanged tree compare equal; hidden files
  // count too, directories recurse, and only a suffix of exactly "FDB" in upper case is skipped.
  for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
    if (f.suffix() != QLatin1String("FDB"))
      lista << (f.isDir() ? arquivos(f.filePath())
                        : QStringList{f.filePath() + '|' + QString::number(f.size()) + '|' +
                                      f.lastModified().toString(Qt::ISODateWithMs)});
  return lista;
}

class Verificar : public ::testing::Test {
 public:
  // The state is SP unless a test names another; the municipality is built complete, and the
  // clean-installation test shows the check finds nothing in it as built.
  void prepara(const QString& estado = "SP") {
    municipio = std::make_unique<Municipio>(inst, estado);
    municipio->completo();
    tela.caminho = inst.root() + "SIOPE.csv";
  }
  // A new Tdm on each call keeps nothing in the data module from an earlier check or run.
  QList<Blocker> verifica() {
    dm = std::make_unique<Tdm>();
    PreflightCheck verificacao(*dm);
    return verificacao.run(tela, true);
  }
  bool gera() {
    // The old generator goes before the Tdm it was built over is replaced; GERA_ARQUIVO is reached
    // only when VERIFICA_TELA accepts the screen.
    gerador.reset();
    dm = std::make_unique<Tdm>();
    gerador = std::make_unique<TdmGeradorBimestral>(*dm);
    return gerador->VERIFICA_TELA(tela) && gerador->GERA_ARQUIVO(tela);
  }

  TestInstallation inst;
  std::unique_ptr<Municipio> municipio;
  ui::ScriptedUserInterface screen;
  ui::ScopedPort port{&screen};
  TelaTeste tela;
  // Declared before gerador, so on teardown the generator is destroyed first and never outlives
  // this Tdm.
  std::unique_ptr<Tdm> dm;
  std::unique_ptr<TdmGeradorBimestral> gerador;
};

// One blocker: how a test brings it about, the message a run stops with, and how the user mends it.
struct Bloqueio {
  std::function<void(Verificar&)> provoca;
  QString mensagem;
  std::function<void(Verificar&)> corrige;
};

// Every kind of blocker the fixture can show at once, in the order a run meets them (a state without a
// rule of its own, the annual run).
QList<Bloqueio> bloqueios() {
  // Wraps a statement on the current year's database as a Verificar action; the literal's pointer
  // is captured by value.
  const auto atual = [](const char* sql) { return [=](Verificar& v) { v.municipio->sql(v.municipio->atual, sql); }; };
  // The positions here are relied upon: the tests below index the check's list as p[1] to p[8] and
  // expect refusals in this same order.
  return {
      {[](Verificar& v) { v.tela.empresa = "999"; },
       "Entidade Contábil não encontrada: \"999\". Informe o código de uma entidade cadastrada.",
       [](Verificar& v) { v.tela.empresa.clear(); }},
      {atual("UPDATE DESDIS SET SIOPE_ID = NULL WHERE FICHA = 109"), checagens::kFichas366SemCampo,
       atual("UPDATE DESDIS SET SIOPE_ID = 1 WHERE FICHA = 109")},
      {atual("UPDATE FONCODIGO SET VINCULADO = 'S'"), checagens::kSemRecursosProprios,
       atual("UPDATE FONCODIGO SET VINCULADO = 'N' WHERE FONCODIGO = '0001'")},
      {atual("UPDATE CADCLI SET SIOPE_VINCULO = NULL"), checagens::kSemRecursosVinculados,
       atual("UPDATE CADCLI SET SIOPE_VINCULO = '003'")},
      {atual("UPDATE DESDIS SET TIPO = 'EI', EDCRECHE = NULL, EDPREESCOLA = NULL WHERE FICHA = 108"),
       checagens::kInfantilSemClasse, atual("UPDATE DESDIS SET EDCRECHE = 'S', EDPREESCOLA = 'N' WHERE FICHA = 108")},
      {atual("UPDATE RECDIS SET CONTA_SIOPE = '  ' WHERE FICHA = 4"),
       "Existem Registros sem Relacionamento na Receita Adm Direta do Exercicio Atual.",
       atual("UPDATE RECDIS SET CONTA_SIOPE = '41113030100' WHERE FICHA = 4")},
      {atual("UPDATE RECORC_DEDUCOES SET CONTA_SIOPE = '' WHERE FICHA = 4"),
       "Existem Registros sem Relacionamento na Receita de Dedução Adm Direta do Exercicio Atual.",
       atual("UPDATE RECORC_DEDUCOES SET CONTA_SIOPE = '49511120100' WHERE FICHA = 4")},
      {[](Verificar& v) {
         // This is the only blocker placed on the following year's database rather than the
         // current one.
         v.municipio->sql(v.municipio->seguinte, "UPDATE TABCATEC SET CONTA_SIOPE = NULL WHERE CATEC = '3.1.90.14.00'");
       },
       "Existem Registros sem Relacionamento na Despesa Adm Direta do Exercicio Seguinte.",
       [](Verificar& v) {
         v.municipio->sql(v.municipio->seguinte,
                          "UPDATE TABCATEC SET CONTA_SIOPE = '33190140000' WHERE CATEC = '3.1.90.14.00'");
       }},
      {[](Verificar& v) { QFile::remove(v.inst.tabdefFolder() + "SIOPE_DESPESA_2017.XML"); }, checagens::kListaAusente,
       [](Verificar& v) { v.municipio->listasSiope(); }},
  };
}

TEST_F(Verificar, ACleanInstallationHasNoBlockerAndTheCheckWritesNothing) {
  prepara();
  // Index 0 is the first bimester and 5 the sixth, the annual run; the tree is listed before each
  // check, so any file written or touched fails the comparison.
  for (int indice : {0, 5}) {
    tela.indice = indice;
    const QStringList antes = arquivos(inst.root());
    EXPECT_TRUE(verifica().isEmpty()) << indice;
    EXPECT_EQ(arquivos(inst.root()), antes);
  }
  EXPECT_TRUE(screen.messages.isEmpty());
  EXPECT_TRUE(screen.windows.isEmpty());
  // An empty list still yields text: the no-blockers line and a newline.
  EXPECT_EQ(blockersText({}), kNoBlockers + '\n');
}

TEST_F(Verificar, ListsEveryBlockerWithTheRecordsInvolvedAndWhereToMendIt) {
  // SC has no resource rule of its own and index 5 is the annual run, so every entry of bloqueios
  // can be met at once.
  prepara("SC");
  tela.indice = 5;
  const QList<Bloqueio> todos = bloqueios();
  for (const Bloqueio& b : todos) b.provoca(*this);
  // A second unrelated expense category, used by a budget record and by a commitment's record alike.
  municipio->sql(municipio->seguinte, "UPDATE TABCATEC SET CONTA_SIOPE = '' WHERE CATEC = '3.1.90.11.00'");
  const QStringList antes = arquivos(inst.root());

  const QList<Blocker> p = verifica();
  QStringList esperadas;
  for (const Bloqueio& b : todos) esperadas << b.mensagem;
  // ASSERT rather than EXPECT: the indexing below needs exactly one blocker per entry, nine in
  // all, in the table's order.
  ASSERT_EQ(mensagens(p), esperadas);
  EXPECT_TRUE(screen.messages.isEmpty()) << screen.texts().join(" / ").toStdString();
  EXPECT_TRUE(screen.windows.isEmpty());
  EXPECT_EQ(arquivos(inst.root()), antes);

  EXPECT_EQ(p[1].records,
            QStringList({"Ficha 109 - Subfunção 366 - Categoria 3.3.90.39.00 - Outros Serviços; Pessoa Jurídica"}));
  EXPECT_EQ(p[4].records, QStringList({"Ficha 108 - 12.365.0001.2001 - Tipo EI"}));
  EXPECT_EQ(p[5].records, QStringList({"Receita 1113.03.0.1 - Ficha 4 - ITBI"}));
  EXPECT_EQ(p[6].records, QStringList({"Dedução 9510.01.0.2 da receita 1112.01.0.1 - Ficha 4 - IPTU"}));
  // Both categories without an account are listed, each with every ficha that uses it;
  // 3.1.90.11.00 comes from this test's extra update, with fichas 201 and 211.
  EXPECT_EQ(p[7].records, QStringList({"Categoria 3.1.90.11.00 - Vencimentos e Vantagens Fixas - Fichas: 201, 211",
                                         "Categoria 3.1.90.14.00 - Diárias - Fichas: 202"}));
  EXPECT_EQ(p[8].records, QStringList({"Arquivo " + inst.tabdefFolder() + "SIOPE_DESPESA_2017.XML"}));

  // Each says where it is mended.
  const QStringList onde = {"Entidade Contábil:",
                            "Relacionamento dos Campos da Despesa no SIOPE",
                            "Selecione os Recursos Próprios que Deseja utilizar",
                            "Selecione os Vinculos que Deseja Utilizar",
                            "Configuração da Função 365 (Creche/Pré-Escola)",
                            "\"Relacionamento da Receita Adm Direta\", aba \"Bimestral/Anual - Exercicio Atual\"",
                            "\"Relacionamento da Receita de Dedução Adm Direta\", aba \"Bimestral/Anual - Exercicio Atual\"",
                            "\"Relacionamento da Despesa Adm Direta\", aba \"Anual - Exercicio Seguinte (Valores Orçados)\"",
                            "Arquivos Auxiliares (Tabdef)"};
  // onde follows the table's order too, one place per blocker, and the ASSERT above makes p just
  // as long.
  for (int i = 0; i < p.size(); ++i) EXPECT_TRUE(p[i].remedy.contains(onde[i])) << p[i].remedy.toStdString();

  const QString texto = blockersText(p);
  EXPECT_TRUE(texto.startsWith("9 pendências impedem a geração do arquivo do SIOPE.\n")) << texto.toStdString();
  // Blockers are numbered from 1 and their records follow as lines indented with "   - "; the
  // second is the 366 blocker.
  EXPECT_TRUE(texto.contains("\n2. " + checagens::kFichas366SemCampo + "\n   - Ficha 109 - Subfunção 366"));
}

// Fixing the blockers one at a time, each run refuses exactly the first one the check still lists, and
// the check never lists one a run would not meet.
TEST_F(Verificar, SuccessiveRunsRefuseExactlyTheNextBlockerListed) {
  prepara("SC");
  tela.indice = 5;
  const QList<Bloqueio> todos = bloqueios();
  for (const Bloqueio& b : todos) b.provoca(*this);

  QStringList recusas;
  // The loop allows one more round than there are blockers: each refusal mends one, so the tenth
  // round should find none and the run should succeed.
  for (int volta = 0; volta <= todos.size(); ++volta) {
    const QList<Blocker> pendencias = verifica();
    // Cleared after the check, so vistas holds only what the run itself showed.
    screen.messages.clear();
    screen.windows.clear();
    const bool gerou = gera();
    if (pendencias.isEmpty()) {
      EXPECT_TRUE(gerou) << screen.texts().join(" / ").toStdString();
      break;
    }
    // A run that succeeds while blockers remain would mean the check lists one that a run does not
    // meet; ASSERT stops the loop there.
    ASSERT_FALSE(gerou) << pendencias.first().message.toStdString();
    const QStringList vistas = screen.texts();
    EXPECT_TRUE(vistas.contains(pendencias.first().message)) << vistas.join(" / ").toStdString();
    for (const Blocker& outra : pendencias.mid(1)) EXPECT_FALSE(vistas.contains(outra.message));
    recusas << pendencias.first().message;
    // Only the entry whose message matches is mended; if none matches, the same refusal repeats
    // and recusas stops matching esperadas.
    for (const Bloqueio& b : todos)
      if (b.mensagem == pendencias.first().message) b.corrige(*this);
  }
  QStringList esperadas;
  for (const Bloqueio& b : todos) esperadas << b.mensagem;
  EXPECT_EQ(recusas, esperadas);
}

TEST_F(Verificar, WithoutTheFollowingYearItsChecksGiveWayToThatBlocker) {
  prepara();
  // The fixture's connection to the following year is closed before its database file is removed.
  fb::close(municipio->seguinte.connectionName());
  QFile::remove(inst.baseFolder() + "ARQ2019/QUAX2019.FDB");
  municipio->sql(municipio->atual, "UPDATE RECDIS SET CONTA_SIOPE = NULL WHERE FICHA = 4");
  tela.indice = 5;
  const QList<Blocker> p = verifica();
  // The current-year blocker comes first, then only the missing database, which names 2019; the
  // following year's own checks add nothing.
  ASSERT_EQ(p.size(), 2);
  EXPECT_EQ(p[0].message, QString("Existem Registros sem Relacionamento na Receita Adm Direta do Exercicio Atual."));
  EXPECT_TRUE(p[1].message.startsWith("Não foi encontrado a Base de dados do Exercicio Seguinte (2019)"));
  EXPECT_TRUE(screen.messages.isEmpty());

  tela.indice = 4;  // only the annual run needs it
  EXPECT_EQ(verifica().size(), 1);
}

}  // namespace
