// The run's own reading plan against the literal statement sequence: for every family of state rules,
// both give the same SIOPE file and the same work documents, byte for byte.
#include <gtest/gtest.h>

#include <QFile>

#include "Municipio.h"
#include "LiteralPlan.h"
#include "data/Tdm.h"
#include "generator/TdmGeradorBimestral.h"
#include "platform/db/Firebird.h"
#include "platform/ui/UserInterface.h"

namespace {

// The lines of `a` missing from `b`, for a message that shows what differs.
QStringList faltam(const QByteArray& a, const QByteArray& b) {
  QStringList emB = QString::fromLatin1(b).split('\n');
  QStringList fora;
  for (const QString& linha : QString::fromLatin1(a).split('\n'))
    if (!emB.removeOne(linha)) fora << linha.trimmed();
  return fora;
}

QByteArray le(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ausente)");
}

struct Familia {
  const char* nome;
  const char* estado;
  bool siapcV;  // TCERS_PARAM.SIAPC = 'V'
};

class Planos : public ::testing::TestWithParam<Familia> {
 public:
  // What a run leaves behind: the file and every work document.
  struct Resultado {
    QMap<QString, QByteArray> arquivos;
    QStringList mensagens;
    QStringList status;
    int despesaNivel = 0;  // statements reading DESPESA_NIVEL
    int porRegistro = 0;   // statements asking every predicate of the expense queries once per record
  };

  Resultado gera(bool literal, int indice, const QString& empresa) {
    TelaTeste tela;
    tela.caminho = inst.root() + "SIOPE.csv";
    tela.indice = indice;
    tela.empresa = empresa;
    screen.messages.clear();
    Tdm dm;
    TdmGeradorBimestral gerador(dm);
    gerador.setDecimalSeparator(",");
    if (literal) gerador.setReadingPlan(LiteralPlan::factory());
    Resultado r;
    fb::setStatementObserver([&](const fb::Statement& s) {
      r.despesaNivel += s.sql.contains("DESPESA_NIVEL");
      r.porRegistro += s.sql.contains("AS CONDICOES FROM DESDIS D ");
    });
    EXPECT_TRUE(gerador.VERIFICA_TELA(tela) && gerador.GERA_ARQUIVO(tela)) << screen.texts().join(" / ").toStdString();
    fb::setStatementObserver({});
    r.arquivos["SIOPE.csv"] = le(tela.caminho);
    for (const char* doc : {"IMPORTAR_DESPESA_SIOPE.XML", "DEP_NAO_CSV_SIOPE.XML", "IMPORTAR_RECEITA_SIOPE.XML",
                            "REC_NAO_CSV_SIOPE.XML"})
      r.arquivos[doc] = le(inst.baseFolder() + "ARQ2018/" + doc);
    r.mensagens = screen.texts();
    r.status = tela.resumo();
    return r;
  }

  TestInstallation inst;
  ui::ScriptedUserInterface screen;
  ui::ScopedPort port{&screen};
};

TEST_P(Planos, SameFileAndDocumentsAsTheLiteralStatements) {
  Municipio municipio(inst, GetParam().estado);
  municipio.receitas2018();
  municipio.despesas2018();
  municipio.orcamento2019();
  municipio.variedade();
  municipio.listasSiope();
  if (GetParam().siapcV) municipio.sql(municipio.atual, "INSERT INTO TCERS_PARAM (SIAPC) VALUES ('V')");

  struct Caso {
    int indice;
    const char* empresa;
  };
  for (const Caso caso : {Caso{0, ""}, Caso{2, ""}, Caso{5, ""}, Caso{5, "1"}}) {
    SCOPED_TRACE(QString("bimestre %1, entidade '%2'").arg(caso.indice + 1).arg(caso.empresa).toStdString());
    const Resultado literal = gera(true, caso.indice, caso.empresa);
    const Resultado conjunto = gera(false, caso.indice, caso.empresa);
    ASSERT_FALSE(literal.arquivos["SIOPE.csv"].isEmpty());
    for (auto it = literal.arquivos.cbegin(); it != literal.arquivos.cend(); ++it)
      EXPECT_TRUE(conjunto.arquivos.value(it.key()) == it.value())
          << it.key().toStdString() << "\nliteral only:\n"
          << faltam(it.value(), conjunto.arquivos.value(it.key())).join('\n').toStdString() << "\nplan only:\n"
          << faltam(conjunto.arquivos.value(it.key()), it.value()).join('\n').toStdString();
    EXPECT_EQ(conjunto.mensagens, literal.mensagens);
    EXPECT_EQ(conjunto.status, literal.status);
    // One period query per database against one per expense query (and per account in the annual run);
    // the records above make a few queries tie on rows of other names, which are asked on their own.
    EXPECT_GE(literal.despesaNivel, 61);
    EXPECT_LT(conjunto.despesaNivel * 5, literal.despesaNivel);
    EXPECT_EQ(conjunto.porRegistro, 0);  // each record's type and sub-function asked once per pair of codes
  }
}

// Codes the engine takes as equal but gives back apart (a type with a trailing blank beside the same type
// without): the plan cannot tell a record's type and sub-function by the pairs it asked, asks every
// predicate per record instead, and the file and documents are still those of the literal statements.
TEST_P(Planos, CodesEqualToTheEngineButWrittenApartGiveTheSameFile) {
  Municipio municipio(inst, GetParam().estado);
  municipio.receitas2018();
  municipio.despesas2018();
  municipio.orcamento2019();
  municipio.variedade();
  municipio.listasSiope();
  municipio.sql(municipio.atual, "ALTER TABLE DESDIS ALTER COLUMN TIPO TYPE VARCHAR(3)");
  municipio.sql(municipio.atual, "UPDATE DESDIS SET TIPO = 'EF ' WHERE FICHA = 301");
  const Resultado literal = gera(true, 5, "");
  const Resultado conjunto = gera(false, 5, "");
  ASSERT_FALSE(literal.arquivos["SIOPE.csv"].isEmpty());
  for (auto it = literal.arquivos.cbegin(); it != literal.arquivos.cend(); ++it)
    EXPECT_TRUE(conjunto.arquivos.value(it.key()) == it.value())
        << it.key().toStdString() << "\nliteral only:\n"
        << faltam(it.value(), conjunto.arquivos.value(it.key())).join('\n').toStdString() << "\nplan only:\n"
        << faltam(conjunto.arquivos.value(it.key()), it.value()).join('\n').toStdString();
  EXPECT_EQ(conjunto.status, literal.status);
  EXPECT_GT(conjunto.porRegistro, 0);
}

// Each period of each database is read once: DESPESA_NIVEL and RECEITA_NIVEL are executed once per database
// the run reads, also where queries tie on rows of other names (the engine's order of those comes from the
// query's own statement over the rows' keys, not from the procedure again).
TEST_P(Planos, EachPeriodOfEachDatabaseIsReadOnce) {
  Municipio municipio(inst, GetParam().estado);
  municipio.receitas2018();
  municipio.despesas2018();
  municipio.orcamento2019();
  municipio.variedade();
  municipio.listasSiope();
  if (GetParam().siapcV) municipio.sql(municipio.atual, "INSERT INTO TCERS_PARAM (SIAPC) VALUES ('V')");
  for (const int indice : {2, 5}) {
    SCOPED_TRACE(QString("bimestre %1").arg(indice + 1).toStdString());
    TelaTeste tela;
    tela.caminho = inst.root() + "SIOPE.csv";
    tela.indice = indice;
    Tdm dm;
    TdmGeradorBimestral gerador(dm);
    gerador.setDecimalSeparator(",");
    QMap<QString, int> execucoes;  // "procedure@connection" -> statements that execute it
    fb::setStatementObserver([&](const fb::Statement& s) {
      for (const char* procedimento : {"DESPESA_NIVEL(", "RECEITA_NIVEL("})
        if (s.sql.contains(QLatin1String(procedimento)))
          ++execucoes[QString(procedimento) + "@" + (s.connection.startsWith("GeradorConexaoSeg") ? "seguinte" : "atual")];
    });
    EXPECT_TRUE(gerador.VERIFICA_TELA(tela) && gerador.GERA_ARQUIVO(tela)) << screen.texts().join(" / ").toStdString();
    fb::setStatementObserver({});
    QMap<QString, int> esperadas{{"DESPESA_NIVEL(@atual", 1}, {"RECEITA_NIVEL(@atual", 1}};
    if (indice == 5) esperadas.insert({{"DESPESA_NIVEL(@seguinte", 1}, {"RECEITA_NIVEL(@seguinte", 1}});
    EXPECT_EQ(execucoes, esperadas);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Estados, Planos,
    ::testing::Values(Familia{"FonteBahia", "BA", false}, Familia{"GrupoDeFonteSaoPaulo", "SP", false},
                      Familia{"FonteEVinculoGoias", "GO", false}, Familia{"RioGrandeDoSulPorFonte", "RS", false},
                      Familia{"RioGrandeDoSulSiapcV", "RS", true}, Familia{"SemRegraSantaCatarina", "SC", false}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
