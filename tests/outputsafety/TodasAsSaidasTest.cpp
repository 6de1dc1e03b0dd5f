// Every file siope-gerador writes at the user's choice, not only the SIOPE file, passes the output guard;
// the reports refuse what they were not asked for; verificar reads SIOPE's code lists as gerar reads them.
// Real processes under Brazilian settings, against the fixture municipality.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <sys/stat.h>

#include "Municipio.h"
#include "platform/db/Firebird.h"
#include "platform/reportengine/Report.h"

namespace {

struct Resultado {
  int status = -1;  // -1: killed or did not end
  QString out, err;
};

std::string mostra(const Resultado& r) { return (r.out + "\n" + r.err).toStdString(); }

QByteArray le(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a name holds, to compare before and after: the kind, the bytes of a file, where a link points.
QString estado(const QString& path) {
  const QFileInfo i(path);
  if (i.isSymLink()) return "link:" + i.symLinkTarget() + ":" + QString::number(qHash(le(path)));
  if (i.isDir()) return "pasta";
  if (!i.exists()) return "nada";
  if (!i.isFile()) return "dispositivo";
  return "arquivo:" + QString::number(qHash(le(path))) + ":" + QString::number(i.size());
}

// The files of a folder, hidden ones (temporaries) included.
QStringList arquivos(const QString& pasta) {
  return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

class Saidas : public ::testing::Test {
 public:
  Saidas() {
    ::umask(022);
    municipio = std::make_unique<Municipio>(inst);
    municipio->receitas2018();
    municipio->despesas2018();
    municipio->orcamento2019();
    municipio->listasSiope();
    // A stored layout of the revenue comparative, for layouts --exportar.
    report::Report r;
    r.name = "relatorio2";
    r.pageHeader().height = 10;
    r.pageHeader().addLabel("Versao", "meu", QRectF(0, 0, 50, 5));
    fb::exec(municipio->atual,
             "INSERT INTO RB_RELATORIOS (PASTA, CODIGO, NOME, TIPO, MODIFICADO, LAYOUT, FORMULARIO, PADRAO, "
             "COMPONENTE) VALUES (0, 0, 'Meu', 1, 43100.5, ?, 'FRMCONSOLIDACAOCOMPARARECEITA', 'N', 'RELATORIO2')",
             {r.templateBytes()});
    const QStringList conexoes = {municipio->atual.connectionName(), municipio->seguinte.connectionName()};
    municipio->atual = municipio->seguinte = QSqlDatabase();
    for (const QString& conexao : conexoes) fb::close(conexao);
    pasta = inst.root() + "saida/";
    QDir().mkpath(pasta);
    dados = inst.baseFolder() + "ARQ2018/";
  }

  Resultado roda(const QStringList& args) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("LC_ALL");
    env.remove("LC_NUMERIC");
    env.remove("LANGUAGE");
    env.insert("LANG", "pt_BR.UTF-8");  // a Brazilian workstation
    p.setProcessEnvironment(env);
    p.start(SIOPE_GERADOR, args);
    Resultado r;
    if (!p.waitForStarted(10000)) return r;
    if (!p.waitForFinished(180000)) {
      p.kill();
      p.waitForFinished();
      r.err = "(did not end)";
      return r;
    }
    if (p.exitStatus() == QProcess::NormalExit) r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err += QString::fromUtf8(p.readAllStandardError());
    return r;
  }

  QString prog() const { return inst.progFolder(); }

  TestInstallation inst;
  std::unique_ptr<Municipio> municipio;
  QString pasta, dados;
};

// One command that writes a file the user names.
struct Comando {
  QString nome;
  QString extensao;  // of an ordinary name for its file
  std::function<QStringList(const Saidas&, const QString& destino)> argumentos;
  bool acrescentaXml = false;  // the command appends ".xml" to a name without it
};

QList<Comando> comandos() {
  const auto relatorio = [](const char* qual, const char* agrupar, const char* opcao) {
    return [=](const Saidas& t, const QString& d) {
      return QStringList{"relatorio", qual,    "--pasta-ini", t.prog(), "--de", "01/01/2018", "--ate",
                         "31/12/2018", "--agrupar", agrupar, opcao,   d};
    };
  };
  return {
      {"gerar --saida", ".csv",
       [](const Saidas& t, const QString& d) {
         return QStringList{"gerar", "--pasta-ini", t.prog(), "--bimestre", "1", "--saida", d};
       }},
      {"relatorio despesa --pdf", ".pdf", relatorio("despesa", "funcao", "--pdf")},
      {"relatorio despesa --xlsx", ".xlsx", relatorio("despesa", "funcao", "--xlsx")},
      {"relatorio receita --pdf", ".pdf", relatorio("receita", "N1", "--pdf")},
      {"relatorio receita --xlsx", ".xlsx", relatorio("receita", "N1", "--xlsx")},
      {"relacionar --listar", ".pdf",
       [](const Saidas& t, const QString& d) {
         return QStringList{"relacionar", "receita", "--pasta-ini", t.prog(), "--listar", d};
       }},
      {"relacionar --exportar", ".xml",
       [](const Saidas& t, const QString& d) {
         return QStringList{"relacionar", "despesa", "--pasta-ini", t.prog(), "--exportar", d};
       },
       true},
      {"layouts --exportar", ".RTM",
       [](const Saidas& t, const QString& d) {
         return QStringList{"layouts", "--pasta-ini", t.prog(), "--relatorio", "receita", "--exportar", "Meu", d};
       }},
  };
}

// ---- Every output refuses the installation's own files and what is not a regular file.

TEST_F(Saidas, EveryCommandRefusesNamesThatHoldSomethingElseBeforeWritingAnything) {
  struct Alvo {
    QString nome, caminho;
  };
  for (const Comando& c : comandos()) {
    SCOPED_TRACE(c.nome.toStdString());
    // Names of the right kind for the command, so that nothing but the guard stands between it and them.
    QDir().mkpath(pasta + "pasta" + c.extensao);
    QFile::remove(pasta + "atalho" + c.extensao);
    ASSERT_TRUE(QFile::link(prog() + "QUAX.INI", pasta + "atalho" + c.extensao));
    QList<Alvo> alvos = {{"code list", inst.tabdefFolder() + "SIOPE_DESPESA_2017.XML"},
                         {"work document not written yet", dados + "IMPORTAR_DESPESA_SIOPE.XML"},
                         {"link to the configuration", pasta + "atalho" + c.extensao},
                         {"folder", pasta + "pasta" + c.extensao}};
    if (!c.acrescentaXml) {  // names the command would not turn into other names
      alvos += {{"exercise database", dados + "QUAX2018.FDB"},
                {"configuration", prog() + "QUAX.INI"},
                {"generator settings not written yet", dados + "SIOPEQUAX.INI"}};
      if (QFileInfo("/dev/full").exists()) alvos.append(Alvo{"device", "/dev/full"});
    }
    for (const Alvo& alvo : alvos) {
      SCOPED_TRACE(alvo.nome.toStdString());
      const QString antes = estado(alvo.caminho), ini = estado(prog() + "QUAX.INI");
      const QString folder = QFileInfo(alvo.caminho).absolutePath();
      const QStringList arquivosAntes = arquivos(folder);
      const Resultado r = roda(c.argumentos(*this, alvo.caminho));
      EXPECT_EQ(r.status, 2) << mostra(r);
      EXPECT_TRUE(r.err.contains("não pode") && r.err.contains("Escolha outro nome")) << mostra(r);
      EXPECT_EQ(estado(alvo.caminho), antes);
      EXPECT_EQ(estado(prog() + "QUAX.INI"), ini);
      if (folder != "/dev") EXPECT_EQ(arquivos(folder), arquivosAntes);  // no temporary, no new file
    }
  }
  EXPECT_FALSE(QFileInfo("/dev/full").isFile());
}

TEST_F(Saidas, EveryCommandStillWritesAnOrdinaryName) {
  for (const Comando& c : comandos()) {
    SCOPED_TRACE(c.nome.toStdString());
    const QString destino = pasta + "comum" + c.extensao;
    const Resultado r = roda(c.argumentos(*this, destino));
    EXPECT_EQ(r.status, 0) << mostra(r);
    EXPECT_GT(QFileInfo(destino).size(), 0);
    EXPECT_EQ(arquivos(pasta), QStringList({QFileInfo(destino).fileName()}));
    QFile::remove(destino);
  }
}

// gerar --relatorios writes its check reports into a folder: the names it writes there pass the same
// guard, before the run begins.
TEST_F(Saidas, TheRunsReportNamesAreRefusedBeforeTheRun) {
  const QString alvo = pasta + "SIOPE.csv", relatorios = inst.root() + "relatorios/";
  QDir().mkpath(relatorios + "RECEITA.pdf");  // a folder where a report goes
  ASSERT_TRUE(QFile::link(prog() + "QUAX.INI", relatorios + "DESPESA.pdf"));
  const QString ini = estado(prog() + "QUAX.INI");
  for (int i = 0; i < 2; ++i) {
    const Resultado r = roda({"gerar", "--pasta-ini", prog(), "--bimestre", "1", "--saida", alvo, "--relatorios",
                              relatorios});
    EXPECT_EQ(r.status, 2) << mostra(r);
    EXPECT_TRUE(r.err.contains("Escolha outro nome")) << mostra(r);
    EXPECT_FALSE(QFile::exists(alvo));  // the run never began
    EXPECT_TRUE(QFileInfo(relatorios + "DESPESA.pdf").isSymLink());
    EXPECT_EQ(estado(prog() + "QUAX.INI"), ini);
    QDir(relatorios + "RECEITA.pdf").removeRecursively();  // then only the link stands in the way
  }
}

// ---- Reports that are not what was asked are refused, not written as success.

TEST_F(Saidas, ReportsRefuseAnUnknownEntityAndAPeriodThatEndsBeforeItStarts) {
  struct Caso {
    QString nome;
    QStringList args;
    QString mensagem;
  };
  QList<Caso> casos;
  for (const char* qual : {"despesa", "receita"}) {
    const QString agrupar = QString(qual) == "despesa" ? "funcao" : "N1";
    const auto args = [&](const QString& de, const QString& ate, const QStringList& mais) {
      return QStringList{"relatorio", qual, "--pasta-ini", prog(), "--de", de, "--ate", ate, "--agrupar", agrupar} +
             mais;
    };
    for (const char* empresa : {"0", "-1", "99"})
      casos.append({QString(qual) + " --empresa " + empresa, args("01/01/2018", "31/12/2018", {"--empresa", empresa}),
                    "Entidade Contábil"});
    casos.append({QString(qual) + " --de after --ate", args("01/03/2018", "28/02/2018", {}), "Período inválido"});
  }
  for (const Caso& c : casos) {
    for (const char* formato : {"--pdf", "--xlsx"}) {
      SCOPED_TRACE((c.nome + " " + formato).toStdString());
      const QString arquivo = pasta + "relatorio." + QString(formato).mid(2);
      const Resultado r = roda(c.args + QStringList{formato, arquivo});
      EXPECT_EQ(r.status, 1) << mostra(r);
      EXPECT_TRUE(r.err.contains(c.mensagem)) << mostra(r);
      EXPECT_FALSE(r.out.contains("Relatório gravado")) << mostra(r);
      EXPECT_FALSE(QFile::exists(arquivo));
    }
  }
  // The same period the right way round, and an entity that exists, print.
  const Resultado r = roda({"relatorio", "despesa", "--pasta-ini", prog(), "--de", "28/02/2018", "--ate", "28/02/2018",
                            "--agrupar", "funcao", "--empresa", "1", "--pdf", pasta + "certo.pdf"});
  EXPECT_EQ(r.status, 0) << mostra(r);
  EXPECT_TRUE(QFile::exists(pasta + "certo.pdf"));
}

// ---- verificar passes only what gerar accepts.

TEST_F(Saidas, VerificarListsACodeListThatCannotBeReadAsGerarReadsIt) {
  struct Caso {
    QString nome;
    QByteArray conteudo;
  };
  // A relationship file in the list's place: a valid data packet without the list's fields.
  const QByteArray semChave =
      "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
      "<FIELD attrname=\"CONTA_SIOPE\" fieldtype=\"string\" WIDTH=\"30\"/>"
      "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
      "<ROW CONTA_SIOPE=\"33190110000\" CODIGO=\"3.1.90.11.00\"/></ROWDATA></DATAPACKET>";
  const QList<Caso> casos = {{"garbage", "isto não é uma lista de códigos\n"}, {"without CHAVE", semChave}};
  const QString lista = inst.tabdefFolder() + "SIOPE_DESPESA_2017.XML";
  const QByteArray boa = le(lista);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome.toStdString());
    {
      QFile f(lista);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(c.conteudo);
    }
    const Resultado verificar = roda({"verificar", "--pasta-ini", prog(), "--bimestre", "1"});
    EXPECT_EQ(verificar.status, 1) << mostra(verificar);
    EXPECT_TRUE(verificar.out.contains("Arquivo " + lista)) << mostra(verificar);
    EXPECT_TRUE(verificar.out.contains("Arquivos Auxiliares (Tabdef)")) << mostra(verificar);

    // gerar refuses the same list, and says what verificar said.
    const Resultado gerar = roda({"gerar", "--pasta-ini", prog(), "--bimestre", "1", "--saida", pasta + "S.csv"});
    EXPECT_NE(gerar.status, 0) << mostra(gerar);
    EXPECT_FALSE(gerar.err.contains("Arquivos Gerados Com Sucesso!")) << mostra(gerar);
    const QString causa = verificar.out.section("\n1. ", 1).section('\n', 0, 0).trimmed();
    ASSERT_FALSE(causa.isEmpty()) << mostra(verificar);
    EXPECT_TRUE(gerar.err.contains(causa)) << causa.toStdString() << "\n" << mostra(gerar);
    EXPECT_FALSE(QFile::exists(pasta + "S.csv"));
  }
  // Without the expense part, the expense list is not read: nothing to say.
  const Resultado semDespesas = roda({"verificar", "--pasta-ini", prog(), "--bimestre", "1", "--sem-despesas"});
  EXPECT_EQ(semDespesas.status, 0) << mostra(semDespesas);
  // And the list put back passes both.
  QFile f(lista);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(boa);
  f.close();
  EXPECT_EQ(roda({"verificar", "--pasta-ini", prog(), "--bimestre", "1"}).status, 0);
}

}  // namespace
