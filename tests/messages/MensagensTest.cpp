// Messages a user can act on: faults of the configuration, of files and of the database told in
// Portuguese with their cause (the system's own words may follow), never as an internal or English text
// alone. siope-gerador run as a user runs it, under the Brazilian locale.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <functional>

#include "Municipio.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/Firebird.h"

namespace {

// Outcome of one run; status stays -1 and err holds "(did not end)" when the program did not start
// within 10 s or finish within 120 s.
struct Resultado {
  int status = -1;
  QString out, err;
};

// The fixture municipality is built in the constructor with its connections still open, so a
// case's prepara can change the database through municipio before roda closes them.
class Mensagens : public ::testing::Test {
 public:
  Mensagens() {
    municipio = std::make_unique<Municipio>(inst);
    municipio->receitas2018();
    municipio->despesas2018();
    municipio->orcamento2019();
    municipio->listasSiope();
  }
  ~Mensagens() override { fecha(); }

  // Drops both QSqlDatabase handles before fb::close, so no handle held here still refers to a
  // connection being closed; it returns at once when there is no municipio.
  void fecha() {
    if (!municipio) return;
    // The names are read first because the handles are reset on the next line and would no longer
    // carry them.
    const QStringList conexoes = {municipio->atual.connectionName(), municipio->seguinte.connectionName()};
    municipio->atual = municipio->seguinte = QSqlDatabase();
    for (const QString& conexao : conexoes) fb::close(conexao);
  }

  // Closes this process's connections so the program opens the databases itself, and runs it under
  // the Brazilian locale; ambiente entries are inserted before semAmbiente names are removed, so a
  // name in both ends up absent.
  Resultado roda(const QStringList& args, const QMap<QString, QString>& ambiente = {},
                 const QStringList& semAmbiente = {}) {
    fecha();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "pt_BR.UTF-8");
    env.insert("LANG", "pt_BR.UTF-8");
    for (auto it = ambiente.begin(); it != ambiente.end(); ++it) env.insert(it.key(), it.value());
    for (const QString& nome : semAmbiente) env.remove(nome);
    p.setProcessEnvironment(env);
    // The command stays first and the ini folder goes right after it: gerar(m) becomes "gerar
    // --pasta-ini <progFolder> --bimestre 1 --saida <root>SIOPE.csv". args must not be empty.
    p.start(SIOPE_GERADOR, QStringList{args.first(), "--pasta-ini", inst.progFolder()} + args.mid(1));
    Resultado r;
    // On a timeout the process is killed and waited for before returning, so it is not left
    // running when p goes out of scope.
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000)) {
      p.kill();
      p.waitForFinished();
      r.err = "(did not end)";
      return r;
    }
    // Only the exit code is taken; a run killed by a signal is not told apart here.
    r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
  }

  // Writes raw bytes instead of using writeIni, so a case can leave QUAX.INI empty, full of
  // garbage or without the [QUAX] section; a failed open ends this method through ASSERT_TRUE.
  void escreveIni(const QByteArray& bytes) {
    QFile ini(inst.progFolder() + "QUAX.INI");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(bytes);
  }

  // A relationship file as the export writes it, with the given fields and rows.
  QString arquivoRelacionamento(const QStringList& campos, const QList<QVariantList>& linhas) {
    // Every field is a 30-character string, and each call overwrites the same RELACIONAMENTO.XML
    // under the installation root.
    ClientDataSet cds("cdsExporta");
    FieldDefs defs;
    for (const QString& c : campos) defs.append(FieldDef(c, FieldType::String, 30));
    cds.setFieldDefs(defs);
    cds.createDataSet();
    for (const QVariantList& l : linhas) cds.appendRecord(l);
    const QString caminho = inst.root() + "RELACIONAMENTO.XML";
    cds.saveToFile(caminho);
    return caminho;
  }

  // Bytes that need not be a dataset at all; the open result is not checked.
  QString arquivoQualquer(const QByteArray& bytes) {
    const QString caminho = inst.root() + "QUALQUER.XML";
    QFile f(caminho);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return caminho;
  }

  TestInstallation inst;
  std::unique_ptr<Municipio> municipio;
};

// One row of the table: status is the expected exit code, diz and naoDiz are searched in stdout
// and stderr together, ambiente adds variables and semAmbiente removes them.
struct Caso {
  const char* nome;
  std::function<QStringList(Mensagens&)> prepara;  // sets the fault up; the command's arguments
  int status;
  std::vector<const char*> diz;      // what the message must say
  std::vector<const char*> naoDiz;   // what it must not say (internal texts, or English without its cause)
  std::function<QMap<QString, QString>(Mensagens&)> ambiente = {};
  QStringList semAmbiente = {};
};

QStringList gerar(Mensagens& m) {
  return {"gerar", "--bimestre", "1", "--saida", m.inst.root() + "SIOPE.csv"};
}

// Rebuilt on each call, so every test gets its own lambdas; a case's position is its parameter
// index. Configuration faults must not mention the lock file.
std::vector<Caso> casos() {
  const std::vector<const char*> trava = {"arquivo de trava", "SIOPEQUAX.LOCK"};
  return {
      {"AnoComLetras", [](Mensagens& m) { m.inst.writeIni({{"Ano", "abc"}}); return gerar(m); }, 3,
       {"Problema na configuração do sistema", "a chave Ano vale \"abc\"", "quatro algarismos"}, trava},
      {"AnoVazio", [](Mensagens& m) { m.inst.writeIni({{"Ano", ""}}); return gerar(m); }, 3,
       {"a chave Ano está vazia ou ausente"}, trava},
      {"AnoDeCincoAlgarismos", [](Mensagens& m) { m.inst.writeIni({{"Ano", "99999"}}); return gerar(m); }, 3,
       {"a chave Ano vale \"99999\""}, trava},
      {"AnoComLetrasEmOutroComando", [](Mensagens& m) { m.inst.writeIni({{"Ano", "abc"}}); return QStringList{"contexto"}; },
       3, {"Base de Dados do Sistema não encontrada", "Motivo: a chave Ano vale \"abc\""}, {"QUAXabc"}},
      {"IniVazio", [](Mensagens& m) { m.escreveIni({}); return gerar(m); }, 3,
       {"não tem a seção [QUAX]"}, trava},
      {"IniDeLixo", [](Mensagens& m) { m.escreveIni(QByteArray("\x00\x01\xff\xfe lixo =\n\x7f", 13)); return gerar(m); }, 3,
       {"não tem a seção [QUAX]"}, trava},
      {"IniSemSecaoQuax", [](Mensagens& m) { m.escreveIni("[OUTRA]\r\nAno=2018\r\n"); return gerar(m); }, 3,
       {"não tem a seção [QUAX]"}, trava},
      {"ServidorSemPastaDeDados",
       [](Mensagens& m) {
         // A Linux server whose data folder does not exist, so the 2018 folder cannot be reached.
         m.inst.writeIni({{"Servidor", "127.0.0.1"}, {"SO_Servidor", "LINUX"}, {"Diretorio_Servidor", m.inst.root() + "nao-montada/"}});
         return gerar(m);
       },
       3, {"a pasta de dados do exercício 2018", "não existe ou não está acessível nesta máquina", "Diretorio_Servidor"}, trava},
      {"ImportarUmaPasta",
       [](Mensagens& m) { return QStringList{"relacionar", "receita", "--importar", m.inst.root()}; }, 3,
       {"o caminho indicado é uma pasta, não um arquivo"}, {}},
      {"ImportarArquivoSemOCampo",
       [](Mensagens& m) {
         // The file has FICHA and SIOPE_ID but no CONTA_SIOPE field.
         return QStringList{"relacionar", "receita", "--importar",
                            m.arquivoRelacionamento({"FICHA", "SIOPE_ID"}, {{"1", "2"}})};
       },
       3, {"não é um arquivo de relacionamento deste tipo: falta o campo CONTA_SIOPE"}, {"cdsImporta", "not found"}},
      {"ImportarXmlQuebrado",
       [](Mensagens& m) {
         // METADATA is opened but DATAPACKET closes it.
         return QStringList{"relacionar", "receita", "--importar", m.arquivoQualquer("<DATAPACKET><METADATA></DATAPACKET>")};
       },
       3, {"XML mal formado: um elemento é fechado com um nome diferente do que o abriu"}, {}},
      {"RegraDaBaseDeDados",
       [](Mensagens& m) {
         // Adds the rule to RECDIS through the still-open connection. The imported value
         // "X-INVALIDO" starts with X, so it breaks the rule.
         m.municipio->sql(m.municipio->atual,
                          "ALTER TABLE RECDIS ADD CONSTRAINT CK_CONTA_SIOPE CHECK (CONTA_SIOPE NOT STARTING WITH 'X')");
         return QStringList{"relacionar", "receita", "--gravar", "--importar",
                            m.arquivoRelacionamento({"CONTA_SIOPE", "CODIGO"}, {{"X-INVALIDO", "1112.01.0.1"}})};
       },
       3, {"O valor informado não é aceito pela base de dados (regra CK_CONTA_SIOPE da tabela RECDIS)",
           "Nada foi gravado"}, {}},
      {"SemPastaDeExecucaoDoQt",
       [](Mensagens& m) {
         // A report run without XDG_RUNTIME_DIR must still succeed, name the PDF, and print
         // nothing about the missing variable.
         return QStringList{"relatorio", "receita", "--de", "01/01/2018", "--ate", "31/12/2018", "--agrupar", "N1",
                            "--pdf", m.inst.root() + "RECEITA.pdf"};
       },
       0, {"RECEITA.pdf"}, {"XDG_RUNTIME_DIR", "QStandardPaths"}, {}, {"XDG_RUNTIME_DIR"}},
  };
}

// The parameter is only an index into casos().
class TabelaDeMensagens : public Mensagens, public ::testing::WithParamInterface<size_t> {};

// Both streams are joined without a separator for the searches, and with a newline for the failure
// messages.
TEST_P(TabelaDeMensagens, SayTheCauseInPortuguese) {
  const Caso c = casos()[GetParam()];
  const QStringList args = c.prepara(*this);
  const Resultado r = roda(args, c.ambiente ? c.ambiente(*this) : QMap<QString, QString>{}, c.semAmbiente);
  const std::string tudo = (r.out + "\n" + r.err).toStdString();
  EXPECT_EQ(r.status, c.status) << tudo;
  for (const char* texto : c.diz) EXPECT_TRUE((r.out + r.err).contains(QString::fromUtf8(texto))) << texto << "\n" << tudo;
  for (const char* texto : c.naoDiz) EXPECT_FALSE((r.out + r.err).contains(QString::fromUtf8(texto))) << texto << "\n" << tudo;
}

// Each case is named by its nome field, so the names must be unique and usable as test names.
INSTANTIATE_TEST_SUITE_P(Casos, TabelaDeMensagens, ::testing::Range<size_t>(0, casos().size()),
                         [](const auto& info) { return std::string(casos()[info.param].nome); });

}  // namespace
