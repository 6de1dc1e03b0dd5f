// siope-gerador: the SIOPE generator on the command line, over the same domain code as the windows.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli/ComandoLayouts.h"
#include "cli/ComandoLogImpressao.h"
#include "cli/ComandoRelacionar.h"
#include "cli/ComandoRelatorioDespesa.h"
#include "cli/ComandoRelatorioReceita.h"
#include "cli/ComandoVerificar.h"
#include "cli/Comandos.h"
#include "cli/Saida.h"
#include "data/Configuracao.h"
#include "data/InstallationFiles.h"
#include "platform/os/InterruptSignals.h"
#include "platform/os/RuntimeFolder.h"

namespace {

const char* const kUsoGerar =
    "  siope-gerador gerar --pasta-ini DIR --bimestre 1..6 --saida ARQUIVO [--empresa CODIGO]\n"
    "                      [--sem-receitas] [--sem-despesas] [--usuario NOME] [--relatorios DIR]\n";
const char* const kUsoCaminhos = "  siope-gerador caminhos --pasta-ini DIR\n";
const char* const kUsoContexto = "  siope-gerador contexto --pasta-ini DIR\n";
const char* const kUsoDemo = "  siope-gerador demo DIR [--escala N]\n";
const char* const kUsoRelatorioReceita =
    "  siope-gerador relatorio receita --pasta-ini DIR --de dd/mm/aaaa --ate dd/mm/aaaa [--agrupar NIVEL,...]\n"
    "                      [--empresa N | --grupo N] [--layout NOME] [--titulo TEXTO] [--usuario NOME]\n"
    "                      (--pdf ARQ | --xlsx ARQ)\n";
const char* const kUsoLogImpressao =
    "  siope-gerador log-impressao --pasta-ini DIR [--origem JANELA] [--usuario TEXTO] [--descricao TEXTO]\n"
    "                      [--de dd/mm/aaaa [--ate dd/mm/aaaa]]\n";

// Every command with its usage lines and what it does, in the order the general usage lists them.
struct Comando {
  // Matched against the first word of the command line.
  const char* nome;
  // The usage lines, a std::string so that relatorio can join the receita and despesa texts.
  std::string uso;
  // The one-line description shown by the general help and by the command's help.
  const char* oQueFaz;
};

// Built once on first use; its order is the order of the usage and of the help's command list.
const std::vector<Comando>& comandosConhecidos() {
  static const std::vector<Comando> lista = {
      {"gerar", kUsoGerar, "Gera o arquivo do SIOPE do bimestre escolhido."},
      {"verificar", comandos::kUsoVerificar, "Lista tudo o que impede a geração, sem gravar nada."},
      {"caminhos", kUsoCaminhos, "Mostra as pastas e as bases de dados da configuração e se cada base abre."},
      {"contexto", kUsoContexto, "Mostra o exercício, o estado, a entidade, o nível da receita e a versão."},
      {"demo", kUsoDemo, "Cria uma instalação de demonstração completa na pasta DIR."},
      {"relacionar", comandos::kUsoRelacionar,
       "Relaciona os códigos da receita, da dedução ou da despesa aos códigos do SIOPE."},
      {"relatorio", std::string(kUsoRelatorioReceita) + comandos::kUsoRelatorioDespesa,
       "Grava o comparativo da receita ou da despesa em PDF ou planilha."},
      {"log-impressao", kUsoLogImpressao, "Lista o log de impressão de documentos deste módulo."},
      {"layouts", comandos::kUsoLayouts, "Trabalha com os layouts gravados dos relatórios comparativos."},
  };
  return lista;
}

// Every usage text, the commands' own ones included.
std::string uso() {
  std::string texto = "Uso:\n";
  for (const Comando& c : comandosConhecidos()) texto += c.uso;
  return texto;
}

// Unlike the commands' own usoErrado, prints the whole program's usage after the reason; returns
// 2.
int usoErrado(const QString& why) {
  std::fprintf(stderr, "%s\n%s", qUtf8Printable(why), uso().c_str());
  return UsoErrado;
}

// siope-gerador --help: what the program is, every command, and how to learn more.
int ajudaGeral() {
  // QUAX_VERSAO is joined to the literal at compile time, so it has to be a string literal.
  std::string texto = "siope-gerador " QUAX_VERSAO " - Gerador de Arquivos - SIOPE, na linha de comando.\n\n" + uso();
  texto += "\n  siope-gerador COMANDO --help    mostra o uso de um comando\n"
           "  siope-gerador --version         mostra a versão\n\nComandos:\n";
  // Names padded to 15 columns so the descriptions line up.
  for (const Comando& c : comandosConhecidos()) texto += "  " + QString::fromUtf8(c.nome).leftJustified(15).toStdString() + c.oQueFaz + "\n";
  texto += "\nSituação de saída: 0 concluído; 1 recusado por uma verificação; 2 uso errado;\n"
           "3 erro de base de dados ou de arquivo; 130/143 interrompido (SIGINT/SIGTERM).\n";
  std::fputs(texto.c_str(), stdout);
  return Concluido;
}

// siope-gerador COMANDO --help: what the command does and its usage lines.
int ajudaDoComando(const Comando& c, const QStringList& args) {
  std::string uso = c.uso;
  // For relatorio, the next word narrows the usage to its subcommand; any other word, or none,
  // shows both.
  if (std::strcmp(c.nome, "relatorio") == 0 && args.value(0) == QLatin1String("receita")) uso = kUsoRelatorioReceita;
  if (std::strcmp(c.nome, "relatorio") == 0 && args.value(0) == QLatin1String("despesa"))
    uso = comandos::kUsoRelatorioDespesa;
  std::printf("%s\n\n", c.oQueFaz);
  return mostraUso(uso.c_str());
}

// Laying a report out measures its texts, which takes the graphical application; the command line never
// shows a window, so it runs on the offscreen platform unless told otherwise. Other commands keep the
// plain core application.
std::unique_ptr<QCoreApplication> aplicacao(int& argc, char** argv) {
  // Help or version anywhere among the arguments needs only the core application, even for
  // relatorio.
  for (int i = 1; i < argc; ++i)  // the usage or the version only: nothing is laid out
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--version") == 0)
      return std::make_unique<QCoreApplication>(argc, argv);
  for (int i = 1; i < argc; ++i) {
    // The graphical application is taken for --relatorios anywhere, for relatorio or layouts as
    // the first word, or when relacionarPrecisaDeGui says so; that last test does not depend on i,
    // so the first pass decides it.
    if (std::strcmp(argv[i], "--relatorios") == 0 || (i == 1 && std::strcmp(argv[i], "relatorio") == 0) ||
        (i == 1 && std::strcmp(argv[i], "layouts") == 0) ||
        comandos::relacionarPrecisaDeGui(argc, argv)) {
      // Only when unset, so a platform the user chose is kept.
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
  // Read after the application exists; mid(1) drops the program's name.
  QStringList args = QCoreApplication::arguments().mid(1);
  if (args.isEmpty()) return usoErrado(QStringLiteral("Falta o comando."));
  const QString command = args.takeFirst();
  // Only as the first word; after a command, --help asks for that command's help.
  if (command == QLatin1String("--help") || command == QLatin1String("-h")) return ajudaGeral();
  if (command == QLatin1String("--version")) {
    std::printf("siope-gerador %s\n", QUAX_VERSAO);
    return Concluido;
  }
  const auto& lista = comandosConhecidos();
  const auto conhecido = std::find_if(lista.begin(), lista.end(), [&](const Comando& c) { return command == c.nome; });
  if (conhecido == lista.end()) return usoErrado(QStringLiteral("Comando desconhecido: ") + command);
  // Help is answered before --pasta-ini is taken or anything is opened, so it works without a
  // configuration.
  if (pedeAjuda(args)) return ajudaDoComando(*conhecido, args);
  QTextStream out(stdout);

  bool ok = true;
  const QString pastaIni = tiraOpcao(args, "--pasta-ini", ok);
  if (!ok) return usoErrado(QStringLiteral("--pasta-ini precisa de uma pasta."));
  if (!pastaIni.isEmpty()) config::setProgramFolder(pastaIni);
  // Runs after the folder is set and before any command, for every command past this point.
  installation::guardOutputs();  // no file a command writes may replace one of the installation's

  // These two take no option besides --pasta-ini.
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
    // Every option is taken first, so a missing value anywhere among them ends here.
    if (!ok) return usoErrado(QStringLiteral("Falta o valor de uma opção."));
    opcoes.receitas = !args.removeOne("--sem-receitas");
    opcoes.despesas = !args.removeOne("--sem-despesas");
    if (!args.isEmpty()) return usoErrado(QStringLiteral("Argumento inesperado: ") + args.first());
    // A missing --bimestre is an empty string, which fails toInt and is refused as out of range.
    opcoes.bimestre = bimestre.toInt(&ok);
    if (!ok || opcoes.bimestre < 1 || opcoes.bimestre > 6)
      return usoErrado(QStringLiteral("--bimestre precisa de um número de 1 a 6."));
    if (opcoes.saida.isEmpty()) return usoErrado(QStringLiteral("--saida precisa do caminho do arquivo."));
    // No message is given, so an interruption prints kGeracaoInterrompida.
    return executa([&] { return comandos::gerar(opcoes, out); });
  }
  // These commands get the remaining words and parse and check them themselves.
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
    // After --escala is taken, the folder must be the only word left.
    if (args.size() != 1) return usoErrado(QStringLiteral("demo precisa de uma pasta."));
    // A single word beginning with "--" is an unknown option, not a folder.
    if (args.first().startsWith(QLatin1String("--"))) return usoErrado(QStringLiteral("Opção desconhecida: ") + args.first());
    return executa([&] { return comandos::demo(args.first(), escala, out); },
                   QStringLiteral("Criação da demonstração interrompida (%1): nada ficou na pasta."));
  }
  if (command == "log-impressao") return comandos::logImpressao(args, out);
  if (command == "layouts") return comandos::layouts(args, out);
  // mid(1) drops the subcommand word before the command parses the rest.
  if (command == "relatorio" && args.value(0) == "receita") return comandos::relatorioReceita(args.mid(1), out);
  if (command == "relatorio" && args.value(0) == "despesa") return comandos::relatorioDespesa(args.mid(1), out);
  // Reached only for relatorio without receita or despesa, since every other known command
  // returned above.
  return usoErrado(QStringLiteral("relatorio precisa de receita ou despesa."));
}
