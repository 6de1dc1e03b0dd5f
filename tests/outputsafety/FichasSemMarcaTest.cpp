// Records of sub-function 365 that the user left marked neither "Creche" nor "Pré-Escola" are left out of
// the SIOPE file, as the run builds it; the user is told so, with their amounts, by `verificar` (as a
// warning that never changes its status) and by `gerar` among its status lines. Real processes under
// Brazilian settings, against the fixture municipality.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "Municipio.h"
#include "platform/db/Firebird.h"

namespace {

struct Saida {
  int status = -1;
  QString out, err;
};

class FichasSemMarca : public ::testing::Test {
 protected:
  // The fixture, with its databases closed in this process: the program opens them itself.
  void SetUp() override {
    Municipio municipio(inst);
    municipio.completo();
    const QStringList conexoes = {municipio.atual.connectionName(), municipio.seguinte.connectionName()};
    municipio.atual = municipio.seguinte = QSqlDatabase();
    for (const QString& c : conexoes) fb::close(c);
  }

  // Sets the marks (and the kind) of the fixture's creche record (108, sub-function 365, entity 1, "EF").
  void marcas(const QString& creche, const QString& preEscola, const QString& tipo = "EF") {
    QString nome;
    {
      QSqlDatabase db = inst.openCurrent();
      nome = db.connectionName();
      inst.exec(db, "UPDATE DESDIS SET EDCRECHE = " + creche + ", EDPREESCOLA = " + preEscola + ", TIPO = '" + tipo +
                        "' WHERE FICHA = 108");
    }
    fb::close(nome);
  }

  Saida roda(const QStringList& args) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "pt_BR.UTF-8");  // the users' settings: a comma before the cents
    env.insert("LANG", "pt_BR.UTF-8");
    p.setProcessEnvironment(env);
    p.start(SIOPE_GERADOR, QStringList{args.first(), "--pasta-ini", inst.progFolder()} + args.mid(1));
    Saida s;
    if (!p.waitForFinished(120000)) {
      p.kill();
      p.waitForFinished();
      return s;
    }
    s.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.out = QString::fromUtf8(p.readAllStandardOutput());
    s.err = QString::fromUtf8(p.readAllStandardError());
    return s;
  }

  TestInstallation inst;
};

const QString kAviso = QStringLiteral(
    "Existem Fichas de Educação Infantil marcadas como nem \"Creche\" nem \"Pré-Escola\": os seus valores não "
    "entram no arquivo do SIOPE.");
// Record 108 up to December: its budget of 30,000.00 and a commitment of 7,000.00 in February.
const QString kFicha108 = QStringLiteral(
    "Ficha 108 - 12.365.0001.2001 - Tipo EF - Dotação atualizada 30.000,00 - Empenhado 7.000,00 - "
    "Liquidado 0,00 - Pago 0,00");

std::string mostra(const Saida& s) { return (s.out + "\n" + s.err).toStdString(); }

}  // namespace

// What each state of the two marks gives: a warning for a record no infant-education line takes (the
// state after a mark is switched off, either way; a kind the check for unmarked records does not ask
// about), the blocker for a record never marked, nothing for a marked one.
TEST_F(FichasSemMarca, VerificarListsThemAsWarningsWithTheirAmountsAndKeepsItsStatus) {
  struct Caso {
    const char* creche;
    const char* preEscola;
    const char* tipo;
    bool aviso;
    int status;
  };
  const Caso casos[] = {{"'N'", "'N'", "EF", true, 0},     {"'N'", "NULL", "EF", true, 0},
                        {"NULL", "'N'", "EF", true, 0},    {"'N'", "'N'", "EI", true, 0},
                        {"NULL", "NULL", "EF", true, 0},   // the check leaves "EF" alone: it would pass silently
                        {"NULL", "NULL", "EI", false, 1},  // the run's own blocker
                        {"'S'", "'N'", "EF", false, 0},    {"'N'", "'S'", "EI", false, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.creche) + " / " + c.preEscola + " / " + c.tipo);
    marcas(c.creche, c.preEscola, c.tipo);
    const Saida s = roda({"verificar", "--bimestre", "6"});
    EXPECT_EQ(s.status, c.status) << mostra(s);
    if (c.aviso) {
      const QString ficha = QString(kFicha108).replace("Tipo EF", QString("Tipo ") + c.tipo);
      const QString esperado = "\nAvisos (não impedem a geração do arquivo do SIOPE):\n\n1. " + kAviso + "\n   - " +
                               ficha + "\n   O que fazer: ";
      EXPECT_TRUE(s.out.contains(esperado)) << mostra(s);
      EXPECT_TRUE(s.out.contains("Nenhuma pendência encontrada")) << mostra(s);
    } else {
      EXPECT_FALSE(s.out.contains("Avisos")) << mostra(s);
      EXPECT_FALSE(s.out.contains("Dotação atualizada")) << mostra(s);
    }
  }
}

TEST_F(FichasSemMarca, VerificarWarnsOnlyForTheRunItChecks) {
  marcas("'N'", "'N'");
  // Another entity's run, and a run without expenses, leave nothing of record 108 out.
  for (const QStringList& args : {QStringList{"verificar", "--bimestre", "6", "--empresa", "3"},
                                  QStringList{"verificar", "--bimestre", "6", "--sem-despesas"}}) {
    const Saida s = roda(args);
    EXPECT_EQ(s.status, 0) << mostra(s);
    EXPECT_FALSE(s.out.contains("Avisos")) << mostra(s);
  }
  // The first bimester: the amounts up to February.
  const Saida s = roda({"verificar", "--bimestre", "1", "--empresa", "1"});
  EXPECT_EQ(s.status, 0) << mostra(s);
  EXPECT_TRUE(s.out.contains(kFicha108)) << mostra(s);
}

// The run leaves the record's amounts out of the file as before, and says so among its status lines.
TEST_F(FichasSemMarca, GerarPrintsTheWarningAmongItsStatusLinesAndWritesTheSameFile) {
  const QString marcada = inst.root() + "MARCADA.csv", semMarca = inst.root() + "SEM_MARCA.csv";
  Saida s = roda({"gerar", "--bimestre", "6", "--saida", marcada});
  ASSERT_EQ(s.status, 0) << mostra(s);
  EXPECT_FALSE(s.err.contains("[!]")) << mostra(s);

  marcas("'N'", "'N'");
  s = roda({"gerar", "--bimestre", "6", "--saida", semMarca});
  ASSERT_EQ(s.status, 0) << mostra(s);
  EXPECT_TRUE(s.err.contains("  [!] " + kAviso + "\n  [!]     - " + kFicha108 + "\n")) << mostra(s);
  EXPECT_TRUE(s.out.contains("Arquivo do SIOPE gerado: " + semMarca)) << mostra(s);

  // The file is the one the run builds: only the creche line of record 108 is missing.
  QFile a(marcada), b(semMarca);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  QList<QByteArray> comMarca = a.readAll().split('\n'), sem = b.readAll().split('\n');
  QList<QByteArray> sumiram;
  for (const QByteArray& linha : comMarca)
    if (!sem.contains(linha)) sumiram << linha;
  ASSERT_EQ(sumiram.size(), 1) << QString::fromLatin1(sumiram.join('|')).toStdString();
  EXPECT_TRUE(sumiram.first().startsWith("V;1;712;")) << sumiram.first().toStdString();
  EXPECT_EQ(sem.size() + 1, comMarca.size());
}
