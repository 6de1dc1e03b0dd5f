// Every value a user types or a file supplies that reaches SQL gets the hostile texts below. Whatever each
// entry point answers (a result, a refusal, nothing found), three things must hold: no statement changed
// its shape (outside its quoted literals it holds nothing of the value), the engine never failed to parse
// a statement, and a canary table, like every other table, is exactly as it was.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

#include "Municipio.h"
#include "cli/Comandos.h"
#include "data/Entidade.h"
#include "data/Funcoes.h"
#include "data/Tdm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Firebird.h"
#include "platform/ui/UserInterface.h"
#include "relationship/ArquivoRelacionamento.h"
#include "relationship/Pesquisas.h"

namespace {

const QString kMarca = QStringLiteral("CANARIO");

QStringList hostis() {
  return {
      QStringLiteral("'"),
      QStringLiteral("--"),
      QStringLiteral(";"),
      QStringLiteral("1' OR '1'='1"),
      QStringLiteral("0'); DELETE FROM CANARIO; --"),
      QStringLiteral("1; DROP TABLE CANARIO"),
      QStringLiteral("x'||(SELECT FIRST 1 TEXTO FROM CANARIO)||'"),
      QStringLiteral("1) OR (1=1"),
      QString(100 * 1024, QChar('A')) + QStringLiteral("' OR 1=1 --"),
      QStringLiteral("Ωμέγα 日本語 Жук 😀 CANARIO"),
  };
}

// The statement with its quoted literals taken out ('it''s' included): what the engine parses as SQL.
QString foraDasAspas(const QString& sql) {
  QString fora;
  bool dentro = false;
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QChar c = sql.at(i);
    if (c == '\'') {
      if (dentro && i + 1 < sql.size() && sql.at(i + 1) == '\'') {
        ++i;
        continue;
      }
      dentro = !dentro;
      fora += ' ';
      continue;
    }
    if (!dentro) fora += c;
  }
  return fora;
}

// A value changed the statement when anything of it stands outside the literals: its words, a comment
// that cuts the rest, a second statement, a widened condition, or a literal it left open.
bool statementMudou(const QString& sql, const QString& valor) {
  const QString fora = foraDasAspas(sql);
  if (sql.count('\'') % 2 != 0) return true;
  if (fora.contains(kMarca, Qt::CaseInsensitive)) return true;
  if (valor.contains(QStringLiteral("--")) && fora.contains(QStringLiteral("--"))) return true;
  if (valor.contains(';') && fora.contains(';')) return true;
  return fora.contains(QStringLiteral("1=1")) || fora.contains(QStringLiteral("OR (1"));
}

// The engine refused the value as a value (too long, not a number or date): its structure was not touched.
bool recusadoComoValor(const DatabaseError& e) {
  const QString t = e.serverText();
  return t.contains(QStringLiteral("conversion error"), Qt::CaseInsensitive) ||
         t.contains(QStringLiteral("string right truncation"), Qt::CaseInsensitive) ||
         t.contains(QStringLiteral("numeric overflow"), Qt::CaseInsensitive) ||
         t.contains(QStringLiteral("Malformed string"), Qt::CaseInsensitive) ||
         t.contains(QStringLiteral("Cannot transliterate"), Qt::CaseInsensitive) ||
         t.contains(QStringLiteral("exceeds the maximum length"), Qt::CaseInsensitive);  // a literal over 64 KB
}

class EntradaHostil : public ::testing::Test {
 protected:
  EntradaHostil() : municipio(inst) {
    municipio.receitas2018();
    municipio.despesas2018();
    municipio.orcamento2019();
    municipio.listasSiope();
    municipio.sql(municipio.atual, "CREATE TABLE CANARIO (ID INTEGER NOT NULL PRIMARY KEY, TEXTO VARCHAR(20))");
    municipio.sql(municipio.atual, "INSERT INTO CANARIO (ID, TEXTO) VALUES (1, 'VIVO')");
    municipio.sql(municipio.atual, "INSERT INTO TABEMPGRUPO (GRUPO, DESCRICAO) VALUES (1, 'GRUPO UM')");
    municipio.sql(municipio.atual, "INSERT INTO TABEMPREL (GRUPO, EMPRESA) VALUES (1, 1)");
    municipio.sql(municipio.atual, "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.500', 'RECURSOS LIVRES')");
    antes = retrato();
  }

  // Every user table's rows, hashed: equal pictures mean nothing changed anywhere.
  QMap<QString, QByteArray> retrato() {
    QSqlDatabase db = inst.openCurrent();
    QMap<QString, QByteArray> tabelas;
    QSqlQuery nomes = fb::exec(db, "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                   "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL");
    QStringList lista;
    while (nomes.next()) lista << nomes.value(0).toString();
    nomes.finish();
    for (const QString& tabela : lista) {
      QCryptographicHash hash(QCryptographicHash::Sha1);
      QSqlQuery linhas = fb::exec(db, "SELECT * FROM " + tabela);
      QStringList todas;
      while (linhas.next()) {
        QStringList campos;
        for (int i = 0; i < linhas.record().count(); ++i) campos << linhas.value(i).toString();
        todas << campos.join(QChar(0x1f));
      }
      todas.sort();
      hash.addData(todas.join('\n').toUtf8());
      tabelas.insert(tabela, hash.result());
    }
    db.commit();
    return tabelas;
  }

  TestInstallation inst;
  Municipio municipio;
  QMap<QString, QByteArray> antes;
};

struct Entrada {
  const char* nome;
  std::function<void(const QString&)> usa;
};

TEST_F(EntradaHostil, NoValueChangesAStatementOrAnyTable) {
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  QStringList statements;
  fb::setStatementObserver([&](const fb::Statement& s) { statements << s.sql; });

  const QString dir = inst.root();
  const std::vector<Entrada> entradas{
      {"lookup search text (Tfrmpesquisa)",
       [](const QString& v) {
         PesquisaGenerica busca(Tdm::dm()->Conexao());
         busca.TABELA = "FONTE_STN";
         busca.CAMPO = "NOME";
         busca.pesquisa(v);
       }},
      {"STN source lookup: code and description",
       [](const QString& v) {
         PesquisaFonteSTN stn(Tdm::dm()->Conexao());
         stn.localiza(v, v);
       }},
      {"entity group code", [](const QString& v) { funcoes::MontaFiltroGrupo(*Tdm::dm(), "D.", v); }},
      {"entity code of the signature block", [](const QString& v) { entidade::Retorna_Entidade(*Tdm::dm(), "NOME", v); }},
      {"signatory date", [](const QString& v) { entidade::Retorna_Cargo(*Tdm::dm(), "CONTADOR", "NOME", 1, v, "01"); }},
      {"signatory organ unit",
       [](const QString& v) { entidade::Retorna_Cargo(*Tdm::dm(), "CONTADOR", "NOME", 1, "31/12/2018", v); }},
      {"entity of the signatories",
       [](const QString& v) {
         entidade::Cargos_Entidades(*Tdm::dm(), v, "31/12/2018", "01", 0, {"NOME_CONTADOR", "CARGO_CONTADOR"});
       }},
      {"relationship file codes",
       [&](const QString& v) {
         ClientDataSet arquivo;
         arquivo.setFieldDefs({FieldDef("FICHA", FieldType::String, 200000), FieldDef("SIOPE_ID", FieldType::String, 200000)});
         arquivo.createDataSet();
         arquivo.appendRecord({v, v});
         arquivo.appendRecord({"1", v});
         arquivo.saveToFile(dir + "relacionamento.xml");
         ClientDataSet linhas;
         linhas.setFieldDefs({FieldDef("FICHA", FieldType::Int32), FieldDef("SIOPE_ID", FieldType::Int32)});
         linhas.createDataSet();
         linhas.appendRecord({1, QVariant()});
         arquivo_relacionamento::importaCampos(linhas, dir + "relacionamento.xml");
       }},
  };

  for (const QString& valor : hostis()) {
    for (const Entrada& entrada : entradas) {
      SCOPED_TRACE(std::string(entrada.nome) + " <- " + valor.left(40).toStdString());
      statements.clear();
      {
        Tdm dm;
        try {
          entrada.usa(valor);
        } catch (const DatabaseError& e) {
          EXPECT_TRUE(recusadoComoValor(e)) << "the engine did not parse the statement: " << e.serverText().toStdString();
        } catch (const AppError&) {
          // refused with a message of its own
        }
      }
      for (const QString& sql : statements)
        EXPECT_FALSE(statementMudou(sql, valor)) << sql.left(300).toStdString();
    }
  }
  fb::setStatementObserver({});
  EXPECT_EQ(retrato(), antes);
}

// The generation run takes the entity code and the user's name from the window or the command line: a
// value that is no entity number is refused before anything is written.
TEST_F(EntradaHostil, GenerationRefusesTheEntityCodeAndTakesTheUserNameAsText) {
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  QStringList statements;
  fb::setStatementObserver([&](const fb::Statement& s) { statements << s.sql; });
  for (const QString& valor : hostis()) {
    SCOPED_TRACE(valor.left(40).toStdString());
    statements.clear();
    comandos::OpcoesGerar opcoes;
    opcoes.bimestre = 1;
    opcoes.saida = inst.root() + "SIOPE.csv";
    opcoes.empresa = valor;
    opcoes.usuario = valor;
    QString saida;
    QTextStream out(&saida);
    EXPECT_EQ(comandos::gerar(opcoes, out), 1);
    EXPECT_FALSE(QFile::exists(inst.root() + "SIOPE.csv"));
    for (const QString& sql : statements) EXPECT_FALSE(statementMudou(sql, valor)) << sql.left(300).toStdString();
  }
  fb::setStatementObserver({});
  EXPECT_EQ(retrato(), antes);
}

// Values of the configuration file: each opens nothing it should not and ends with the suite's message.
TEST_F(EntradaHostil, ConfigurationValuesOpenNothingElse) {
  for (const char* chave : {"Ano", "Caminho_Base_Dados", "Servidor"}) {
    for (const QString& valor : hostis()) {
      SCOPED_TRACE(std::string(chave) + " <- " + valor.left(40).toStdString());
      inst.writeIni({{chave, valor}});
      ui::ScriptedUserInterface tela;
      ui::ScopedPort porta(&tela);
      try {
        Tdm dm;
        ADD_FAILURE() << "opened a database with a hostile " << chave;
      } catch (const ProgramEnd&) {
        ASSERT_FALSE(tela.messages.isEmpty());
        EXPECT_TRUE(tela.messages[0].text.contains("Motivo: ")) << tela.messages[0].text.left(300).toStdString();
      }
    }
  }
  inst.writeIni();
  EXPECT_EQ(retrato(), antes);
}

}  // namespace
