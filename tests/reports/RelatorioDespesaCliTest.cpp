/*
 * Checks the expense report's command line. Parsed options must reach the same report as the
 * window's choices, with each printed header's totals equal to those worked out by conferencia's
 * esperado. Usage errors must throw UsoInvalido with their reason, and relatorioDespesa returns 0,
 * 1 or 2. The command, run in this process, must write a PDF and a spreadsheet that outside tools
 * read, and the program binary must dispatch "--campos" and usage errors without a database. roda
 * runs those outside tools or the binary, forwarding their stderr and returning their stdout with
 * the status, which is -1 after a crash.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "Conferencia.h"
#include "cli/ComandoRelatorioDespesa.h"

using namespace conferencia;

namespace {

// Waits at most 60000 ms; stderr goes to the test's own stderr, and the caller gets stdout.
QString roda(const QString& programa, const QStringList& args, int* status) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(programa, args);
  p.waitForFinished(60000);
  *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Every call shares the February 2018 period; the grouping text and any extra arguments are
// appended after it.
QStringList argumentos(const QString& agrupar, const QStringList& mais = {}) {
  return QStringList{"--de", "01/02/2018", "--ate", "28/02/2018", "--agrupar", agrupar} + mais;
}

// The command line's options reach the same report as the window's: the totals of the printed headers.
struct CasoCli {
  const char* nome;
  QString agrupar;
  QStringList opcoes;
};

class LinhaDeComando : public SoLeitura, public ::testing::WithParamInterface<CasoCli> {};

TEST_P(LinhaDeComando, OpcoesDaoOsMesmosTotais) {
  const comandos::PedidoRelatorioDespesa pedido = comandos::interpretaRelatorioDespesa(
      argumentos(GetParam().agrupar, GetParam().opcoes + QStringList{"--pdf", "x.pdf"}));
  Tdm dm;
  TRelatorioDespesa t(dm);
  Opcoes o = pedido.opcoes;
  // The reserve follows FormShow, which reads the stored flag, just as the window does.
  o.reserva = t.FormShow();
  // The expected fichas: one entity keeps its own; consolidated keeps all of them; any other
  // scope, which is "--grupo 10" here, keeps every ficha but those of entity 2.
  confere(imprime(t, o), o, esperado(o, [&](const comparativo::Ficha& f) {
            if (o.escopo == filtrodespesa::Escopo::Entidade) return f.empresa == o.empresa.toInt();
            return o.escopo == filtrodespesa::Escopo::Consolidado || f.empresa != 2;  // group 10: 1 and 3
          }));
}

INSTANTIATE_TEST_SUITE_P(
    Despesa, LinhaDeComando,
    ::testing::Values(
        CasoCli{"Um", "funcao", {}},
        CasoCli{"UmSemFichas", "FUNÇÃO", {"--sem-fichas"}},
        CasoCli{"TresProcessado", "entidade, subfuncao ,fonte codigo", {"--processado"}},
        CasoCli{"TresSemFichasGrupo", "Entidade,SubFunção,Fonte Codigo", {"--sem-fichas", "--grupo", "10"}},
        CasoCli{"Doze", "entidade,poder,orgao,unidade,funcao,subfuncao,programa,proj.atividade,categoria,elemento,"
                        "fonte codigo,ca grupo", {}},
        CasoCli{"DozeSemFichasProcessado", "entidade,poder,orgao,unidade,funcao,subfuncao,programa,proj.atividade,"
                                           "categoria,elemento,fonte codigo,ca grupo",
                {"--sem-fichas", "--processado", "--empresa", "1"}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(LinhaDeComandoUso, ErrosDeUsoDizemPorque) {
  struct Caso {
    QStringList args;
    QString mensagem;
  };
  const QList<Caso> casos = {
      {{"--de", "31/02/2018", "--ate", "28/02/2018", "--pdf", "x.pdf"}, "--de: data inválida: 31/02/2018"},
      {{"--de", "01/02/2018", "--pdf", "x.pdf"}, "--ate precisa de uma data"},
      {argumentos("funcao,subfuncao,nada", {"--pdf", "x.pdf"}), "Agrupamento desconhecido: nada"},
      {argumentos("funcao,FUNÇÃO", {"--pdf", "x.pdf"}), "Agrupamento repetido: Função"},
      {argumentos("funcao", {"--empresa", "1 OR 1=1", "--pdf", "x.pdf"}), "--empresa precisa de um código numérico"},
      {argumentos("funcao", {"--empresa", "1", "--grupo", "2", "--pdf", "x.pdf"}), "Use --empresa ou --grupo"},
      {argumentos("funcao"), "Informe --pdf ARQUIVO ou --xlsx ARQUIVO."},
      {argumentos("funcao", {"--pdf", "a.pdf", "--xlsx", "a.xlsx"}), "Informe --pdf ARQUIVO ou --xlsx ARQUIVO."},
      {argumentos("funcao", {"--pdf", "a.pdf", "--demais"}), "Argumento inesperado: --demais"},
  };
  // Each argument list must throw UsoInvalido with a message that starts with the expected text;
  // if parsing succeeds, the case fails.
  for (const Caso& c : casos) {
    try {
      comandos::interpretaRelatorioDespesa(c.args);
      ADD_FAILURE() << c.args.join(' ').toStdString();
    } catch (const comandos::UsoInvalido& e) {
      EXPECT_TRUE(e.mensagem.startsWith(c.mensagem)) << e.mensagem.toStdString();
    }
  }
  QString saida;
  QTextStream out(&saida);
  // "--campos" prints one grouping name per line and returns 0; a usage error returns 2.
  EXPECT_EQ(comandos::relatorioDespesa({"--campos"}, out), 0);
  EXPECT_EQ(saida.split('\n', Qt::SkipEmptyParts), agrupamentos::nomes());
  EXPECT_EQ(comandos::relatorioDespesa({"--de", "x"}, out), 2);
}

// The command writes a PDF that poppler reads as the report and a spreadsheet that is a valid package; a
// refused check gives status 1. (In process: the embedded engine keeps the fixture's file to this process.)
TEST_F(SoLeitura, GravaPdfEPlanilha) {
  QString saida;
  QTextStream out(&saida);
  int status = -1;
  const QString pdf = inst_->root() + "despesa.pdf";
  EXPECT_EQ(comandos::relatorioDespesa(argumentos("entidade,subfuncao", {"--processado", "--pdf", pdf}), out), 0);
  EXPECT_TRUE(saida.contains("Relatório gravado: " + pdf));
  // The PDF and package checks run only where pdftotext and unzip are installed.
  if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
    const QString texto = roda("pdftotext", {"-layout", pdf, "-"}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(texto.contains("COMPARATIVO DA DESPESA AUTORIZADA/REALIZADA"));
    EXPECT_TRUE(texto.contains("ENSINO FUNDAMENTAL"));
    EXPECT_TRUE(texto.contains("NÃO PROC."));
    EXPECT_TRUE(texto.contains("TOTAL"));
  }
  const QString xlsx = inst_->root() + "despesa.xlsx";
  EXPECT_EQ(comandos::relatorioDespesa(argumentos("funcao", {"--xlsx", xlsx}), out), 0);
  if (!QStandardPaths::findExecutable("unzip").isEmpty()) {
    const QString lista = roda("unzip", {"-l", xlsx}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(lista.contains("xl/worksheets/sheet1.xml"));
    const QString textos = roda("unzip", {"-p", xlsx, "xl/sharedStrings.xml"}, &status);
    EXPECT_TRUE(textos.contains("EDUCAÇÃO")) << textos.left(400).toStdString();
  }
  // This call has no --agrupar; it must give status 1, not the usage status 2.
  EXPECT_EQ(comandos::relatorioDespesa({"--de", "01/02/2018", "--ate", "28/02/2018", "--pdf", pdf}, out), 1);
}

// The program's dispatch: the usage errors and the list of grouping names need no database.
TEST(LinhaDeComandoUso, Programa) {
  const QString programa = QStringLiteral(QUAX_SIOPE_GERADOR);
  int status = -1;
  const QString nomes = roda(programa, {"relatorio", "despesa", "--campos"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(nomes.split('\n', Qt::SkipEmptyParts), agrupamentos::nomes());
  // Month 13 is a usage error in the binary too, so the status is 2.
  roda(programa, {"relatorio", "despesa", "--de", "01/13/2018", "--ate", "28/02/2018", "--pdf", "x.pdf"}, &status);
  EXPECT_EQ(status, 2);
  roda(programa, {"relatorio", "despesa", "--de", "01/02/2018", "--ate", "28/02/2018", "--agrupar", "x", "--pdf",
                  "x.pdf"}, &status);
  EXPECT_EQ(status, 2);
}

}  // namespace
