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
    fb::setStatementObserver([&](const fb::Statement& s) { r.despesaNivel += s.sql.contains("DESPESA_NIVEL"); });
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
  }
}

INSTANTIATE_TEST_SUITE_P(
    Estados, Planos,
    ::testing::Values(Familia{"FonteBahia", "BA", false}, Familia{"GrupoDeFonteSaoPaulo", "SP", false},
                      Familia{"FonteEVinculoGoias", "GO", false}, Familia{"RioGrandeDoSulPorFonte", "RS", false},
                      Familia{"RioGrandeDoSulSiapcV", "RS", true}, Familia{"SemRegraSantaCatarina", "SC", false}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
