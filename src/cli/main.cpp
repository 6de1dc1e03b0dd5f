// siope-gerador: the SIOPE generator on the command line, over the same domain code as the windows.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cli/ComandoRelacionar.h"
#include "cli/ComandoVerificar.h"
#include "cli/Comandos.h"
#include "cli/Layouts.h"
#include "cli/LogImpressao.h"
#include "cli/RelatorioReceita.h"
#include "cli/RelatorioDespesa.h"
#include "cli/Saida.h"
#include "data/Configuracao.h"
#include "platform/os/InterruptSignals.h"
#include "platform/os/RuntimeFolder.h"

namespace {

const char* kUso =
    "Uso:\n"
    "  siope-gerador gerar --pasta-ini DIR --bimestre 1..6 --saida ARQUIVO [--empresa CODIGO]\n"
    "                      [--sem-receitas] [--sem-despesas] [--usuario NOME] [--relatorios DIR]\n"
    "  siope-gerador caminhos --pasta-ini DIR\n"
    "  siope-gerador contexto --pasta-ini DIR\n"
    "  siope-gerador demo DIR [--escala N]\n"
    "  siope-gerador relatorio receita --pasta-ini DIR --de dd/mm/aaaa --ate dd/mm/aaaa [--agrupar NIVEL,...]\n"
    "                      [--empresa N | --grupo N] [--layout NOME] [--titulo TEXTO] [--usuario NOME]\n"
    "                      (--pdf ARQ | --xlsx ARQ)\n"
    "  siope-gerador log-impressao --pasta-ini DIR [--origem JANELA] [--usuario TEXTO] [--descricao TEXTO]\n"
    "                      [--de dd/mm/aaaa [--ate dd/mm/aaaa]]\n";

// Every usage text, the commands' own ones included.
std::string uso() {
  return std::string(kUso) + comandos::kUsoRelatorioDespesa + comandos::kUsoRelacionar + comandos::kUsoLayouts +
         comandos::kUsoVerificar;
}

int usoErrado(const QString& why) {
  std::fprintf(stderr, "%s\n%s", qUtf8Printable(why), uso().c_str());
  return UsoErrado;
}

// Laying a report out measures its texts, which takes the graphical application; the command line never
// shows a window, so it runs on the offscreen platform unless told otherwise. Other commands keep the
// plain core application.
std::unique_ptr<QCoreApplication> aplicacao(int& argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--relatorios") == 0 || (i == 1 && std::strcmp(argv[i], "relatorio") == 0) ||
        (i == 1 && std::strcmp(argv[i], "layouts") == 0) ||
        comandos::relacionarPrecisaDeGui(argc, argv)) {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      os::ensureRuntimeFolder();  // else Qt prints "XDG_RUNTIME_DIR not set" in English
      return std::make_unique<QGuiApplication>(argc, argv);
    }
  }
  return std::make_unique<QCoreApplication>(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  os::InterruptSignals::watch();  // Ctrl-C and SIGTERM end a run as interrupted, not the database engine
  const std::unique_ptr<QCoreApplication> app = aplicacao(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  if (args.isEmpty()) return usoErrado(QStringLiteral("Falta o comando."));
  const QString command = args.takeFirst();
  QTextStream out(stdout);

  bool ok = true;
  const QString pastaIni = tiraOpcao(args, "--pasta-ini", ok);
  if (!ok) return usoErrado(QStringLiteral("--pasta-ini precisa de uma pasta."));
  if (!pastaIni.isEmpty()) config::setProgramFolder(pastaIni);

  if (command == "caminhos" || command == "contexto") {
    if (!args.isEmpty()) return usoErrado(QStringLiteral("Argumento inesperado: ") + args.first());
    return executa([&] { return command == "caminhos" ? comandos::caminhos(out) : comandos::contexto(out); },
                   QStringLiteral("Consulta interrompida (%1)."));
  }
  if (command == "gerar") {
    comandos::OpcoesGerar opcoes;
    const QString bimestre = tiraOpcao(args, "--bimestre", ok);
    opcoes.saida = tiraOpcao(args, "--saida", ok);
    opcoes.empresa = tiraOpcao(args, "--empresa", ok);
    opcoes.usuario = tiraOpcao(args, "--usuario", ok);
    opcoes.relatorios = tiraOpcao(args, "--relatorios", ok);
    if (!ok) return usoErrado(QStringLiteral("Falta o valor de uma opção."));
    opcoes.receitas = !args.removeOne("--sem-receitas");
    opcoes.despesas = !args.removeOne("--sem-despesas");
    if (!args.isEmpty()) return usoErrado(QStringLiteral("Argumento inesperado: ") + args.first());
    opcoes.bimestre = bimestre.toInt(&ok);
    if (!ok || opcoes.bimestre < 1 || opcoes.bimestre > 6)
      return usoErrado(QStringLiteral("--bimestre precisa de um número de 1 a 6."));
    if (opcoes.saida.isEmpty()) return usoErrado(QStringLiteral("--saida precisa do caminho do arquivo."));
    return executa([&] { return comandos::gerar(opcoes, out); });
  }
  if (command == "relacionar") return comandos::relacionar(args, out);
  if (command == "verificar") return comandos::verificar(args, out);
  if (command == "demo") {
    const QString escalaText = tiraOpcao(args, "--escala", ok);
    if (!ok) return usoErrado(QStringLiteral("--escala precisa de um número."));
    int escala = 1;
    if (!escalaText.isEmpty()) {
      escala = escalaText.toInt(&ok);
      if (!ok || escala < 1) return usoErrado(QStringLiteral("--escala precisa de um número inteiro positivo."));
    }
    if (args.size() != 1) return usoErrado(QStringLiteral("demo precisa de uma pasta."));
    return executa([&] { return comandos::demo(args.first(), escala, out); },
                   QStringLiteral("Criação da demonstração interrompida (%1): nada ficou na pasta."));
  }
  if (command == "log-impressao") return comandos::logImpressao(args, out);
  if (command == "layouts") return comandos::layouts(args, out);
  if (command == "relatorio" && args.value(0) == "receita") return comandos::relatorioReceita(args.mid(1), out);
  if (command == "relatorio" && args.value(0) == "despesa") return comandos::relatorioDespesa(args.mid(1), out);
  return usoErrado(QStringLiteral("Comando desconhecido: ") + command);
}
