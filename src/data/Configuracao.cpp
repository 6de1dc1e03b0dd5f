#include "data/Configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include "platform/core/Outcomes.h"
#include "platform/db/Firebird.h"

namespace config {
namespace {

QString g_programFolder;

QString withSlash(QString folder) {
  if (!folder.endsWith('/') && !folder.endsWith('\\')) folder += '/';
  return folder;
}

QString key(const IniFile& ini, const QString& name, const QString& defaultValue = {}) {
  return ini.value(QStringLiteral("QUAX"), name, defaultValue);
}

void criaDiretorio(const QString& suitePath, bool withParents) {
  const QString native = nativePath(suitePath);
  if (QFileInfo(native).isDir()) return;
  QDir dir;
  const bool ok = withParents ? dir.mkpath(native) : dir.mkdir(native);
  if (!ok) throw AppError(QStringLiteral("Não é possível criar o diretório: ") + suitePath);
}

int toInteger(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok) throw ConversionError('\'' + text + QStringLiteral("' is not a valid integer value"));
  return value;
}

}  // namespace

QString programFolder() {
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
  const bool terminalServer = key(ownIni, QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N")).trimmed() == "S";
  if (!terminalServer || appData.trimmed().isEmpty()) return own;

  const QString s = appData.contains('/') ? QStringLiteral("/") : QStringLiteral("\\");
  const QString privateFolder = appData + s + "Vandrel" + s + "QUAX_8" + s;
  const QString nativePrivate = nativePath(privateFolder);
  if (!QFileInfo::exists(nativePrivate + fileName)) {
    if (!QDir().mkpath(nativePrivate)) return own;
    const QString source = IniFile::findCaseInsensitive(own, fileName);
    if (!QFile::copy(source, nativePrivate + fileName)) return own;  // never overwrites
  }
  return QFileInfo::exists(nativePrivate + fileName) ? nativePrivate : own;
}

IniFile lerQuaxIni() { return IniFile::read(Retorna_PastaIni(QStringLiteral("QUAX.INI")) + QStringLiteral("QUAX.INI")); }

QString cortaTabdef(const QString& path) {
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
  const QString sep = key(ini, QStringLiteral("SO_Servidor"), QStringLiteral("WINDOWS")) == QLatin1String("LINUX")
                          ? QStringLiteral("/")
                          : QStringLiteral("\\");
  const QString ano = key(ini, QStringLiteral("Ano"));
  const QString base = key(ini, QStringLiteral("Caminho_Base_Dados"));
  const QString dirServidor = key(ini, QStringLiteral("Diretorio_Servidor"));
  const QString bs = QStringLiteral("\\");

  if (code == "D") return (serverMode ? dirServidor : base) + "ARQ" + ano + bs;
  if (code == "B") return serverMode ? servidor + ':' + base + "ARQ" + ano + sep : base + "ARQ" + ano + bs;
  if (code == "DS") {
    const QString next = QString::number(toInteger(ano) + 1);
    return (serverMode ? dirServidor : base) + "ARQ" + next + bs;
  }
  if (code == "BS") {
    const QString next = QString::number(toInteger(ano) + 1);
    return serverMode ? servidor + ':' + base + "ARQ" + next + sep : base + "ARQ" + next + bs;
  }

  const auto localTabdef = [&] {
    QString t = cortaTabdef(base);
    if (!t.endsWith(bs)) t += bs;
    return t + "TABDEF" + bs;
  };
  if (code == "TD") {
    if (!serverMode) return localTabdef();
    // A key holding only blanks reads as absent here, as the suite does.
    const QString dirTabdef = key(ini, QStringLiteral("Diretorio_Servidor_TABDEF"));
    QString t = cortaTabdef(dirTabdef.isEmpty() ? dirServidor : dirTabdef);
    if (!t.endsWith(bs)) t += bs;
    const QString path = t + "TABDEF" + bs;
    if (cria) criaDiretorio(path, true);
    return path;
  }
  if (code == "TB") {
    if (!serverMode) return localTabdef();
    const QString servidorTabdef = key(ini, QStringLiteral("ServidorTABDEF"), servidor);
    QString path = key(ini, QStringLiteral("Caminho_Base_Dados_TABDEF"), cortaTabdef(base));
    if (!path.endsWith(sep)) path += sep;
    return (servidorTabdef.isEmpty() ? servidor : servidorTabdef) + ':' + path + "TABDEF" + sep;
  }
  if (code == "RTM") {
    const QString path = (serverMode ? dirServidor : base) + "RTM" + bs;
    if (cria) criaDiretorio(path, false);
    return path;
  }
  return {};
}

QString nativePath(const QString& suitePath) {
#ifdef Q_OS_WIN
  return suitePath;
#else
  return QString(suitePath).replace('\\', '/');
#endif
}

QString connectionString(const QString& suitePath) {
  return fb::isRemote(suitePath) ? suitePath : nativePath(suitePath);
}

bool TestaConexaoBase(const QString& fileName, const QString& code) { return sondaBase(fileName, code).opens(); }

QString MotivoFalhaConexao(const QString& fileName, const QString& code) { return sondaBase(fileName, code).reason; }

fb::Probe sondaBase(const QString& fileName, const QString& code) {
  const auto falha = [](const QString& motivo) { return fb::Probe{fb::OpenFailure::Other, motivo, motivo}; };
  const QString pastaIni = Retorna_PastaIni(QStringLiteral("QUAX.INI"));
  if (!IniFile::read(pastaIni + QStringLiteral("QUAX.INI")).exists())
    return falha(QStringLiteral("arquivo de configuração QUAX.INI não encontrado em ") + nativePath(pastaIni));
  QString databaseCode = code.trimmed().toUpper();
  const qsizetype d = databaseCode.indexOf('D');
  if (d >= 0) databaseCode[d] = 'B';
  try {
    const QString database = connectionString(Retorna_Caminho(databaseCode) + fileName);
    return fb::probe(fb::ConnectionSettings{database, fb::Credentials::fromSettings(), {}});
  } catch (const ConversionError&) {
    return falha(QStringLiteral("o ano do QUAX.INI (chave Ano) não é um número"));
  } catch (const AppError& e) {
    return falha(e.message());
  }
}

}  // namespace config
