/*
 * Holds the main window's decisions that need no widgets: which states get their parameter menu
 * items, the caption built from files in the program folder, and the reading of the command line
 * with its help text. Each function stands alone and keeps nothing between calls, so the window
 * may call them in any order.
 */
#include "app/RegrasPrincipal.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace principal {

bool mostraParametrosDoEstado(const QString& est) {
  // Nineteen codes, compared with case. Any other text, an empty one or a lower-case "sp"
  // included, is not on the list and so gets the menu items.
  static const QStringList regraPropria = {"BA", "CE", "GO", "MT", "PA", "PI", "RR", "SP", "RS", "MS",
                                           "MG", "AM", "AP", "RN", "PB", "MA", "RJ", "TO", "RO"};
  return !regraPropria.contains(est);
}

QString legendaPrincipal(const QString& pastaPrograma, const QString& versao) {
  const QDir pasta(pastaPrograma);
  // Without this file the plain caption is returned, even when the dated file is present.
  if (!QFileInfo::exists(pasta.filePath(QStringLiteral("SIOPE_QUAX8.EXE")))) return kLegenda;
  QFileInfo datado(pasta.filePath(QStringLiteral("SIOPE_QUAX8_2018.EXE")));
  if (!datado.exists()) datado = QFileInfo(pasta.filePath(QStringLiteral("SIOPE_QUAX8.EXE")));
  // The date and time use the short format of the system locale, so the same file shows
  // differently on machines with different settings.
  const QString quando = QLocale::system().toString(datado.lastModified(), QLocale::ShortFormat);
  return kLegenda + QStringLiteral(" - Atualizado dia ") + quando + QStringLiteral("   Versão : ") + versao;
}

Argumentos leArgumentos(const QStringList& argumentos) {
  Argumentos a;
  for (qsizetype i = 0; i < argumentos.size(); ++i) {
    const QString& arg = argumentos.at(i);
    // The first pass lets --help or --version win wherever they stand. For example, `--foo -h`
    // answers with the help instead of reporting the unknown option.
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
      a.ajuda = true;
      return a;
    }
    if (arg == QLatin1String("--version")) {
      a.versao = true;
      return a;
    }
  }
  for (qsizetype i = 0; i < argumentos.size(); ++i) {
    const QString& arg = argumentos.at(i);
    if (arg == QLatin1String("--pasta-ini")) {
      // A word that begins with "--" is another option, never the folder.
      if (i + 1 >= argumentos.size() || argumentos.at(i + 1).isEmpty() ||
          argumentos.at(i + 1).startsWith(QLatin1String("--"))) {
        a.erro = QStringLiteral("--pasta-ini precisa de uma pasta.");
        return a;
      }
      // The pre-increment also makes the loop skip the folder, so the folder is not read again as
      // the user.
      a.pastaIni = argumentos.at(++i);
    } else if (arg.startsWith(QLatin1String("--pasta-ini="))) {
      // 12 is the length of "--pasta-ini=", so "--pasta-ini=/x" gives "/x". A bare "--pasta-ini="
      // gives an empty folder and no error.
      a.pastaIni = arg.mid(12);
    } else if (arg.startsWith(QLatin1String("--")) && arg.size() > 2) {
      a.erro = QStringLiteral("Opção desconhecida: ") + arg;
      return a;
    } else if (a.usuario.isEmpty()) {
      a.usuario = arg;
    } else {
      // Only one positional word is allowed. For example, `ana bia` sets the user to "ana" and
      // stops at "bia".
      a.erro = QStringLiteral("Argumento inesperado: ") + arg;
      return a;
    }
  }
  return a;
}

QString textoDeAjuda() {
  return kTituloAplicacao + QStringLiteral(" ") + QStringLiteral(QUAX_VERSAO) + QStringLiteral("\n\n") + kUso +
         QStringLiteral("\n\n"
                        "  --pasta-ini PASTA   pasta do QUAX.INI (sem ela: a pasta do programa ou QUAX_PASTA_INI)\n"
                        "  USUARIO             usuário entregue pelo módulo principal do QUAX\n"
                        "  --help, -h          mostra este texto\n"
                        "  --version           mostra a versão\n\n"
                        "As mesmas funções sem janelas: siope-gerador --help\n");
}

}  // namespace principal
