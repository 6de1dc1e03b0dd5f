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
#include <optional>

#include "Municipio.h"
#include "cli/Comandos.h"
#include "data/Entidade.h"
#include "data/Funcoes.h"
#include "data/Tdm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Firebird.h"
#include "platform/ui/UserInterface.h"
#include "cli/ComandoRelatorioDespesa.h"
#include "cli/ComandoRelatorioReceita.h"
#include "platform/reportengine/Report.h"
#include "relationship/ArquivoRelacionamento.h"
#include "relationship/Lista.h"
#include "data/Pesquisas.h"
#include "relationship/Relacionar.h"
#include "reports/GerenciadorLayout.h"
#include "reports/LogImpressao.h"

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

struct Entrada {
  const char* nome;
  std::function<void(const QString&)> usa;
};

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

  // Runs every entry point with every hostile value, each value in a database context of its own:
  // whatever an entry point answers, no statement changed its shape and the engine parsed every one.
  void percorre(const std::vector<Entrada>& entradas) {
    QStringList statements;
    fb::setStatementObserver([&](const fb::Statement& s) { statements << s.sql; });
    std::optional<Tdm> dm;
    for (const QString& valor : hostis()) {
      dm.reset();
      dm.emplace();
      for (const Entrada& entrada : entradas) {
        SCOPED_TRACE(std::string(entrada.nome) + " <- " + valor.left(40).toStdString());
        statements.clear();
        // An entry point with a context of its own (the command line's) leaves none behind.
        if (!Tdm::dm()) {
          dm.reset();
          dm.emplace();
        }
        {
          try {
            entrada.usa(valor);
          } catch (const DatabaseError& e) {
            EXPECT_TRUE(recusadoComoValor(e)) << "the engine did not parse the statement: " << e.serverText().toStdString();
          } catch (const AppError&) {
            // refused with a message of its own (a bad date or code, a file refused whole)
          }
        }
        for (const QString& sql : statements)
          EXPECT_FALSE(statementMudou(sql, valor)) << sql.left(300).toStdString();
      }
    }
    fb::setStatementObserver({});
  }

  // An observer left behind by a failed assertion must not outlive the statements it fills.
  void TearDown() override { fb::setStatementObserver({}); }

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

  // The picture without the tables an entry point writes by design.
  QMap<QString, QByteArray> retratoSem(const QStringList& escritas) {
    QMap<QString, QByteArray> r = retrato();
    for (const QString& t : escritas) r.remove(t);
    return r;
  }

  TestInstallation inst;
  Municipio municipio;
  QMap<QString, QByteArray> antes;
};

TEST_F(EntradaHostil, NoValueChangesAStatementOrAnyTable) {
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);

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
      {"code list search of the F2 window (TFLista)",
       [&](const QString& v) {
         Lista lista;
         lista.Arquivo = inst.tabdefFolder() + "SIOPE_RECEITA_2016.XML";
         lista.pesquisa(v, v);
       }},
      {"print log filters: user and description",
       [](const QString& v) {
         relatorios::FiltroLog filtro;
         filtro.usuario = v;
         filtro.descricao = v;
         const relatorios::ConsultaLog c = relatorios::consultaLogImpressao(v, filtro);
         fb::exec(Tdm::dm()->Conexao(), c.sql, c.valores);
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

  percorre(entradas);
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

// The relationship editor and the comparative reports write by design (the relationship, the print log, the
// stored layouts, the reserve flag put back): a hostile value goes there as a value, or is refused, and
// nothing else changes.
TEST_F(EntradaHostil, RelationshipEditorAndReportsWriteOnlyTheirOwnTables) {
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  const QString dir = inst.root();
  const QString pdf = dir + "relatorio.pdf";
  const auto relaciona = [](TipoRelacao tipo) {
    auto r = std::make_unique<Relacionar>(*Tdm::dm(), tipo);
    r->FormShow();
    return r;
  };
  // The command line with the period of the fixture, or the one given.
  const auto argumentos = [&](const QStringList& extra) {
    QStringList args = extra;
    if (!extra.contains("--de")) args << "--de" << "01/01/2018" << "--ate" << "28/02/2018";
    return args << "--pdf" << pdf;
  };
  const auto relatorioDespesa = [&](const QStringList& extra) {
    QString saida;
    QTextStream out(&saida);
    comandos::relatorioDespesa(argumentos(extra), out);
  };
  const auto relatorioReceita = [&](const QStringList& extra) {
    QString saida;
    QTextStream out(&saida);
    comandos::relatorioReceita(argumentos(extra), out);
  };
  const auto despesaCom = [&](std::function<void(filtrodespesa::Opcoes&)> preenche) {
    filtrodespesa::Opcoes opcoes;
    opcoes.dataInicial = "01/01/2018";
    opcoes.dataFinal = "28/02/2018";
    preenche(opcoes);
    TRelatorioDespesa relatorio(*Tdm::dm());
    opcoes.reserva = relatorio.FormShow();
    relatorio.BtnImprimirClick(opcoes, {TRelatorioDespesa::Saida::Tipo::Pdf, pdf});
  };
  const std::vector<Entrada> entradas{
      {"relationship editor: F2 pick of a revenue code, saved",
       [&](const QString& v) {
         auto r = relaciona(TipoRelacao::Receita);
         if (r->aplicaEscolha(v, "#1")) r->salva();
       }},
      {"relationship editor: F2 pick of an expense code, saved",
       [&](const QString& v) {
         auto r = relaciona(TipoRelacao::Despesa);
         if (r->aplicaEscolha(v, "#1")) r->salva();
       }},
      {"relationship editor: account relationship file, imported and saved",
       [&](const QString& v) {
         for (TipoRelacao tipo : {TipoRelacao::Receita, TipoRelacao::Despesa}) {
           auto r = relaciona(tipo);
           r->linhas().first();
           const QString codigo = r->linhas().value(r->campoCodigo()).toString();
           ClientDataSet arquivo;
           arquivo.setFieldDefs({FieldDef("CONTA_SIOPE", FieldType::String, 200000),
                                 FieldDef("CODIGO", FieldType::String, 200000)});
           arquivo.createDataSet();
           arquivo.appendRecord({v, v});
           arquivo.appendRecord({v, codigo});
           arquivo.saveToFile(dir + "contas.xml");
           try {
             r->importa(dir + "contas.xml");
           } catch (const AppError&) {
             continue;  // refused whole, as a file with a code too long for the page
           }
           r->salva();
         }
       }},
      {"relationship editor: automatic relating over a code list holding the value",
       [&](const QString& v) {
         municipio.listaSiope("SIOPE_DESPESA_2017.XML", {{v, v, "#1"}, {"33190110000", v, "#2"}});
         auto r = relaciona(TipoRelacao::Despesa);
         if (r->relacionaAutomatico() > 0) r->salva();
         municipio.listasSiope();
       }},
      {"revenue comparative: dates", [&](const QString& v) { relatorioReceita({"--de", v, "--ate", v}); }},
      {"revenue comparative: entity code", [&](const QString& v) { relatorioReceita({"--empresa", v}); }},
      {"revenue comparative: entity group code", [&](const QString& v) { relatorioReceita({"--grupo", v}); }},
      {"revenue comparative: title and user", [&](const QString& v) { relatorioReceita({"--titulo", v, "--usuario", v}); }},
      {"revenue comparative: --layout", [&](const QString& v) { relatorioReceita({"--layout", v}); }},
      {"expense comparative: dates", [&](const QString& v) { relatorioDespesa({"--de", v, "--ate", v}); }},
      {"expense comparative: entity code", [&](const QString& v) { relatorioDespesa({"--empresa", v}); }},
      {"expense comparative: entity group code", [&](const QString& v) { relatorioDespesa({"--grupo", v}); }},
      {"expense comparative: --layout", [&](const QString& v) { relatorioDespesa({"--layout", v}); }},
      {"expense comparative: masked codes (unit, functional, category)",
       [&](const QString& v) {
         despesaCom([&](filtrodespesa::Opcoes& o) { o.local = o.funcional = o.categoria = v; });
       }},
      {"expense comparative: source, link and STN codes, title",
       [&](const QString& v) {
         despesaCom([&](filtrodespesa::Opcoes& o) {
           o.induso = o.fongrupo = o.fonteStn = o.vingrupo = o.vincodigo = o.titulo = v;
           o.fontes = {{v, true}};
           o.tipos = {{v, true}};
         });
       }},
  };

  percorre(entradas);
  const QStringList escritas{"RECDIS", "TABCATEC", "LOGIMPRESSAO"};
  QMap<QString, QByteArray> esperado = antes;
  for (const QString& t : escritas) esperado.remove(t);
  EXPECT_EQ(retratoSem(escritas), esperado);
}

// A layout name typed in the layout manager (Copiar, Renomear) is stored exactly as typed, or refused with
// a message when the store could not keep it whole.
TEST_F(EntradaHostil, LayoutNamesAreStoredAsTypedOrRefused) {
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  QStringList statements;
  fb::setStatementObserver([&](const fb::Statement& s) { statements << s.sql; });
  Tdm dm;
  report::Report relatorio;
  relatorio.name = "relatorio2";
  relatorio.pageHeader().height = 10;
  relatorios::GerenciadorLayout gerenciador(dm.Conexao(), "frmconsolidacaocomparaReceita", {}, relatorio, relatorio);
  gerenciador.PreencheRelatorios();
  tela.windowAnswers << ui::WindowResult{true, {{"valor", "BASE"}}};
  ASSERT_TRUE(gerenciador.NovoRelatorio());
  for (const QString& valor : hostis()) {
    SCOPED_TRACE(valor.left(40).toStdString());
    statements.clear();
    tela.messages.clear();
    const QString nome = valor.trimmed();
    // Room for the "2" of the new name, in the database's code page.
    const bool cabe = nome.size() < 60 && !nome.contains(QStringLiteral("Ω"));
    ASSERT_TRUE(gerenciador.Seleciona("BASE"));
    tela.windowAnswers << ui::WindowResult{true, {{"valor", valor}}};
    ASSERT_EQ(gerenciador.Copiar(), cabe) << tela.texts().join(" / ").toStdString();
    if (cabe) {
      EXPECT_TRUE(gerenciador.Seleciona(nome)) << "the copy is not stored under the name typed";
      tela.windowAnswers << ui::WindowResult{true, {{"valor", nome + "2"}}};
      ASSERT_TRUE(gerenciador.Renomear());
      EXPECT_TRUE(gerenciador.Seleciona(nome + "2")) << "the copy is not renamed to the name typed";
      EXPECT_FALSE(gerenciador.Seleciona(nome));
    } else {
      EXPECT_TRUE(tela.texts().contains("O nome do relatório pode ter no máximo 60 caracteres.") ||
                  tela.texts().contains("O nome do relatório tem caracteres que a base de dados não guarda."))
          << tela.texts().join(" / ").toStdString();
      ASSERT_TRUE(gerenciador.Seleciona("BASE"));
      tela.windowAnswers << ui::WindowResult{true, {{"valor", valor}}};
      EXPECT_FALSE(gerenciador.Renomear());
      EXPECT_TRUE(gerenciador.Seleciona("BASE"));
    }
    for (const QString& sql : statements) EXPECT_FALSE(statementMudou(sql, valor)) << sql.left(300).toStdString();
  }
  fb::setStatementObserver({});
  QMap<QString, QByteArray> esperado = antes;
  esperado.remove("RB_RELATORIOS");
  EXPECT_EQ(retratoSem({"RB_RELATORIOS"}), esperado);
}

// A search text longer than any lookup needs is refused in Portuguese where it enters, never sent to the
// engine (which would answer in English that the literal or the parameter is too long).
TEST_F(EntradaHostil, OversizedSearchTextsAreRefusedWithAMessage) {
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  Tdm dm;
  QStringList statements;
  fb::setStatementObserver([&](const fb::Statement& s) { statements << s.sql; });
  const QString longo(70 * 1024, QChar('A'));
  const std::vector<Entrada> buscas{
      {"lookup search text", [](const QString& v) {
         PesquisaGenerica busca(Tdm::dm()->Conexao());
         busca.TABELA = "FONTE_STN";
         busca.CAMPO = "NOME";
         busca.pesquisa(v);
       }},
      {"STN source lookup: code", [](const QString& v) { PesquisaFonteSTN(Tdm::dm()->Conexao()).localiza(v, {}); }},
      {"STN source lookup: description", [](const QString& v) { PesquisaFonteSTN(Tdm::dm()->Conexao()).localiza({}, v); }},
      {"print log: user", [](const QString& v) {
         relatorios::FiltroLog f;
         f.usuario = v;
         relatorios::consultaLogImpressao({}, f);
       }},
      {"print log: description", [](const QString& v) {
         relatorios::FiltroLog f;
         f.descricao = v;
         relatorios::consultaLogImpressao({}, f);
       }},
  };
  for (const Entrada& busca : buscas) {
    SCOPED_TRACE(busca.nome);
    statements.clear();
    try {
      busca.usa(longo);
      ADD_FAILURE() << "a 70 KB search text was taken";
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), "O texto da pesquisa é longo demais: informe no máximo 1000 caracteres.");
    }
    EXPECT_TRUE(statements.filter("AAAAAAAA").isEmpty());
    // The longest text taken still searches.
    EXPECT_NO_THROW(busca.usa(QString(funcoes::kMaxTextoPesquisa, QChar('A'))));
  }
  fb::setStatementObserver({});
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
