/*
 * Finds everything the program needs from QUAX.INI: the folder that holds it, the database and
 * TABDEF paths of each path kind, and whether the configuration is complete. Each public call
 * reads the file again through lerQuaxIni, which asks Retorna_PastaIni for its folder. Paths are
 * built as suite text with backslashes and become local paths only in nativePath or
 * connectionString. sondaOuAbre runs configurationFault first, then builds the "B"-style path and
 * probes or opens it. It turns ConversionError and AppError into a failed fb::Probe, so callers
 * get a reason instead of an exception. g_programFolder is the only state kept between calls.
 */
#include "data/Configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include "db/SuiteAccount.h"
#include "platform/core/Outcomes.h"
#include "platform/db/Firebird.h"

namespace config {
namespace {

// Empty means no override; setProgramFolder stores it already ending with a separator.
QString g_programFolder;

QString withSlash(QString folder) {
  // Either separator counts as an ending: "C:\QUAX" becomes "C:\QUAX/", while "C:\QUAX\" is
  // returned unchanged.
  if (!folder.endsWith('/') && !folder.endsWith('\\')) folder += '/';
  return folder;
}

QString key(const IniFile& ini, const QString& name, const QString& defaultValue = {}) {
  return ini.value(QStringLiteral("QUAX"), name, defaultValue);
}

void criaDiretorio(const QString& suitePath, bool withParents) {
  const QString native = nativePath(suitePath);
  // An existing folder is left alone; mkpath also makes missing parents, while mkdir fails when
  // the parent is absent.
  if (QFileInfo(native).isDir()) return;
  QDir dir;
  const bool ok = withParents ? dir.mkpath(native) : dir.mkdir(native);
  if (!ok) throw AppError(QStringLiteral("Não é possível criar o diretório: ") + suitePath);
}

int toInteger(const QString& text) {
  bool ok = false;
  // Trimmed first, so " 2018 " gives 2018, while "" or "20a8" throws ConversionError.
  const int value = text.trimmed().toInt(&ok);
  if (!ok) throw ConversionError('\'' + text + QStringLiteral("' is not a valid integer value"));
  return value;
}

}  // namespace

QString programFolder() {
  // Precedence: the setProgramFolder override, then a non-blank QUAX_PASTA_INI, then the
  // executable's folder.
  if (!g_programFolder.isEmpty()) return g_programFolder;
  const QString fromEnv = QProcessEnvironment::systemEnvironment().value(QStringLiteral("QUAX_PASTA_INI"));
  if (!fromEnv.trimmed().isEmpty()) return withSlash(fromEnv);
  return withSlash(QCoreApplication::applicationDirPath());
}

void setProgramFolder(const QString& folder) { g_programFolder = folder.isEmpty() ? QString() : withSlash(folder); }

QString Retorna_PastaIni(const QString& fileName) {
  const QString own = programFolder();
  const QString appData = QProcessEnvironment::systemEnvironment().value(QStringLiteral("APPDATA"));
  const IniFile ownIni = IniFile::read(own + QStringLiteral("QUAX.INI"));
  // Terminal services is on only for "S" after trimming; an absent key reads as "N".
  const bool terminalServer = key(ownIni, QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N")).trimmed() == "S";
  if (!terminalServer || appData.trimmed().isEmpty()) return own;

  // The separator follows whichever one APPDATA already uses.
  const QString s = appData.contains('/') ? QStringLiteral("/") : QStringLiteral("\\");
  const QString privateFolder = appData + s + "Vandrel" + s + "QUAX_8" + s;
  const QString nativePrivate = nativePath(privateFolder);
  // The copy is made only when the private file is absent, so an existing private copy is kept as
  // it is.
  if (!QFileInfo::exists(nativePrivate + fileName)) {
    // Failing to make the private folder, or to copy, falls back to the program's own folder.
    if (!QDir().mkpath(nativePrivate)) return own;
    const QString source = IniFile::findCaseInsensitive(own, fileName);
    if (!QFile::copy(source, nativePrivate + fileName)) return own;  // never overwrites
  }
  return QFileInfo::exists(nativePrivate + fileName) ? nativePrivate : own;
}

IniFile lerQuaxIni() { return IniFile::read(Retorna_PastaIni(QStringLiteral("QUAX.INI")) + QStringLiteral("QUAX.INI")); }

QString cortaTabdef(const QString& path) {
  // "C:\Sist\QUAX_8\Dados\" gives "C:\Sist\QUAX_8"; a path without QUAX_8 is returned as it is.
  const qsizetype at = path.indexOf(QStringLiteral("QUAX_8"), 0, Qt::CaseInsensitive);
  if (at < 0) return path;
  return path.left(at) + QStringLiteral("QUAX_8");
}

int anoSeguinte() { return toInteger(key(lerQuaxIni(), QStringLiteral("Ano"))) + 1; }

QString Retorna_Caminho(const QString& codeText, PastasComoEstao soMostra) {
  const bool cria = soMostra == PastasComoEstao::Nao;
  const QString code = codeText.trimmed().toUpper();
  const IniFile ini = lerQuaxIni();
  const QString servidor = key(ini, QStringLiteral("Servidor"));
  const bool serverMode = !servidor.isEmpty();
  // Only exactly "LINUX" gives "/" for paths the server reads; anything else, or an absent key,
  // gives "\".
  const QString sep = key(ini, QStringLiteral("SO_Servidor"), QStringLiteral("WINDOWS")) == QLatin1String("LINUX")
                          ? QStringLiteral("/")
                          : QStringLiteral("\\");
  const QString ano = key(ini, QStringLiteral("Ano"));
  const QString base = key(ini, QStringLiteral("Caminho_Base_Dados"));
  const QString dirServidor = key(ini, QStringLiteral("Diretorio_Servidor"));
  const QString bs = QStringLiteral("\\");

  // Ano and "ARQ" are appended to the base folder directly, so the configured folder must end with
  // a separator. "D" is the folder as this machine sees it; "B" is what Firebird opens. With
  // Servidor=srv, Caminho_Base_Dados=/dados/, Ano=2018 and LINUX, "B" is "srv:/dados/ARQ2018/".
  if (code == "D") return (serverMode ? dirServidor : base) + "ARQ" + ano + bs;
  if (code == "B") return serverMode ? servidor + ':' + base + "ARQ" + ano + sep : base + "ARQ" + ano + bs;
  if (code == "DS") {
    // Ano plus one: Ano=2018 gives ARQ2019; a non-numeric Ano throws ConversionError here.
    const QString next = QString::number(toInteger(ano) + 1);
    return (serverMode ? dirServidor : base) + "ARQ" + next + bs;
  }
  if (code == "BS") {
    const QString next = QString::number(toInteger(ano) + 1);
    return serverMode ? servidor + ':' + base + "ARQ" + next + sep : base + "ARQ" + next + bs;
  }

  // With Caminho_Base_Dados "C:\Sist\QUAX_8\Dados\" this gives "C:\Sist\QUAX_8\TABDEF\".
  const auto localTabdef = [&] {
    QString t = cortaTabdef(base);
    if (!t.endsWith(bs)) t += bs;
    return t + "TABDEF" + bs;
  };
  if (code == "TD") {
    if (!serverMode) return localTabdef();
    // A key holding only blanks reads as absent here, as the suite does.
    const QString dirTabdef = key(ini, QStringLiteral("Diretorio_Servidor_TABDEF"));
    // Diretorio_Servidor_TABDEF wins when present; otherwise the shared data folder is cut at
    // QUAX_8.
    QString t = cortaTabdef(dirTabdef.isEmpty() ? dirServidor : dirTabdef);
    if (!t.endsWith(bs)) t += bs;
    const QString path = t + "TABDEF" + bs;
    // Only the server-side TD path is created, with parents; the local TD and TB paths never are.
    if (cria) criaDiretorio(path, true);
    return path;
  }
  if (code == "TB") {
    if (!serverMode) return localTabdef();
    // ServidorTABDEF defaults to Servidor, and a key present but empty falls back to Servidor at
    // the return as well.
    const QString servidorTabdef = key(ini, QStringLiteral("ServidorTABDEF"), servidor);
    QString path = key(ini, QStringLiteral("Caminho_Base_Dados_TABDEF"), cortaTabdef(base));
    if (!path.endsWith(sep)) path += sep;
    return (servidorTabdef.isEmpty() ? servidor : servidorTabdef) + ':' + path + "TABDEF" + sep;
  }
  if (code == "RTM") {
    const QString path = (serverMode ? dirServidor : base) + "RTM" + bs;
    // RTM creates only its last level, so the data folder above it must already exist.
    if (cria) criaDiretorio(path, false);
    return path;
  }
  // An unknown code gives an empty path.
  return {};
}

QString nativePath(const QString& suitePath) {
#ifdef Q_OS_WIN
  return suitePath;
#else
  // Off Windows, suite backslashes become slashes: "\\srv\dados\" becomes "//srv/dados/".
  return QString(suitePath).replace('\\', '/');
#endif
}

QString connectionString(const QString& suitePath) {
  // A "host:path" is left as the server writes it, so its separators are not rewritten.
  return fb::isRemote(suitePath) ? suitePath : nativePath(suitePath);
}

// The checks run in order and return the first fault found; each later check assumes the earlier
// ones passed.
QString configurationFault() {
  const QString pasta = nativePath(Retorna_PastaIni(QStringLiteral("QUAX.INI")));
  const QString arquivo = IniFile::findCaseInsensitive(pasta, QStringLiteral("QUAX.INI"));
  const QFileInfo info(arquivo);
  if (!info.exists()) return QStringLiteral("arquivo de configuração QUAX.INI não encontrado em ") + pasta;
  if (!info.isFile())
    return QStringLiteral("o arquivo de configuração ") + arquivo +
           QStringLiteral(" não é um arquivo comum (é uma pasta ou um dispositivo)");
  if (!info.isReadable())
    return QStringLiteral("o usuário não tem permissão para ler o arquivo de configuração ") + arquivo;
  const IniFile ini = IniFile::read(arquivo);
  if (!ini.hasSection(QStringLiteral("QUAX")))
    return QStringLiteral("o arquivo de configuração ") + arquivo +
           QStringLiteral(" não tem a seção [QUAX] (está vazio, danificado ou não é o QUAX.INI do sistema)");
  const QString onde = QStringLiteral(" na seção [QUAX] de ") + arquivo;
  const QString ano = key(ini, QStringLiteral("Ano")).trimmed();
  if (ano.isEmpty())
    return QStringLiteral("a chave Ano está vazia ou ausente") + onde +
           QStringLiteral(": informe o exercício com quatro algarismos (por exemplo Ano=2018)");
  // Exactly four digits: "18", "2018a" and "20 18" are rejected.
  static const QRegularExpression quatroAlgarismos(QStringLiteral("^[0-9]{4}$"));
  if (!quatroAlgarismos.match(ano).hasMatch())
    return QStringLiteral("a chave Ano vale \"") + ano + '"' + onde +
           QStringLiteral(", que não é um exercício: informe o ano com quatro algarismos (por exemplo Ano=2018)");
  const bool servidor = !key(ini, QStringLiteral("Servidor")).trimmed().isEmpty();
  if (key(ini, QStringLiteral("Caminho_Base_Dados")).trimmed().isEmpty())
    return QStringLiteral("a chave Caminho_Base_Dados está vazia ou ausente") + onde +
           (servidor ? QStringLiteral(": informe a pasta das bases de dados como o servidor a vê")
                     : QStringLiteral(": informe a pasta que contém as pastas ARQ de cada exercício"));
  if (servidor && key(ini, QStringLiteral("Diretorio_Servidor")).trimmed().isEmpty())
    return QStringLiteral("a chave Diretorio_Servidor está vazia ou ausente") + onde +
           QStringLiteral(" (modo servidor): informe a pasta das bases de dados como esta máquina a vê "
                          "(a pasta compartilhada do servidor)");
  // PastasComoEstao::Sim keeps this check from creating any folder.
  const QString dados = nativePath(Retorna_Caminho(QStringLiteral("D"), PastasComoEstao::Sim));
  if (!QFileInfo(dados).isDir())
    return QStringLiteral("a pasta de dados do exercício ") + ano + ", " + dados +
           (servidor ? QStringLiteral(", não existe ou não está acessível nesta máquina: confira a chave "
                                      "Diretorio_Servidor e se a pasta compartilhada do servidor está montada")
                     : QStringLiteral(", não existe: confira as chaves Caminho_Base_Dados e Ano"));
  return {};
}

// Each call runs the whole probe again, configuration check included.
bool TestaConexaoBase(const QString& fileName, const QString& code) { return sondaBase(fileName, code).opens(); }

QString MotivoFalhaConexao(const QString& fileName, const QString& code) { return sondaBase(fileName, code).reason; }

namespace {

// The database `fileName` in the folder of `code` (its first "D" read as "B"), probed, or opened as
// `connectionName` when one is given.
fb::Probe sondaOuAbre(const QString& fileName, const QString& code, const QString& connectionName) {
  // Configuration and path errors become OpenFailure::Other, never InUse, so callers show them as
  // the base not opening.
  const auto falha = [](const QString& motivo) { return fb::Probe{fb::OpenFailure::Other, motivo, motivo}; };
  if (const QString configuracao = configurationFault(); !configuracao.isEmpty()) return falha(configuracao);
  QString databaseCode = code.trimmed().toUpper();
  const qsizetype d = databaseCode.indexOf('D');
  // Only the first D changes: "D" becomes "B", "DS" becomes "BS", "TD" becomes "TB", and "RTM" is
  // unchanged.
  if (d >= 0) databaseCode[d] = 'B';
  try {
    const fb::ConnectionSettings settings{connectionString(Retorna_Caminho(databaseCode) + fileName), suite::account(), {}};
    // With an empty connection name the base is only probed; otherwise it is opened under that
    // name.
    return connectionName.isEmpty() ? fb::probe(settings) : fb::openOrExplain(settings, connectionName);
  } catch (const ConversionError&) {
    // Ano is checked as four digits beforehand, so this mostly catches a file changed between the
    // two reads.
    return falha(QStringLiteral("o ano do QUAX.INI (chave Ano) não é um número"));
  } catch (const AppError& e) {
    return falha(e.message());
  }
}

}  // namespace

fb::Probe sondaBase(const QString& fileName, const QString& code) { return sondaOuAbre(fileName, code, QString()); }

fb::Probe abreBase(const QString& fileName, const QString& code, const QString& connectionName) {
  return sondaOuAbre(fileName, code, connectionName);
}

}  // namespace config
