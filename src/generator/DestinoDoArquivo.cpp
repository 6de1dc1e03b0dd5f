#include "generator/DestinoDoArquivo.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <pwd.h>
#include <unistd.h>

#include "data/Configuracao.h"
#include "data/Tdm.h"
#include "platform/db/Firebird.h"
#include "platform/core/Outcomes.h"
#include "platform/ui/UserInterface.h"

namespace destino {
namespace {

// Kinds of file the suite keeps: databases and their backups, configuration, data packets, libraries.
const QStringList kExtensoesDaInstalacao = {"FDB", "GDB", "FBK", "GBK", "INI", "XML", "DLL", "SO", "LOCK", "RTM"};

QString pastaDoDado() { return config::nativePath(config::Retorna_Caminho(QStringLiteral("D"))); }

// A folder of the installation as a canonical local path; empty when it cannot be told.
QString pastaCanonica(const QString& code) {
  try {
    QString caminho = config::Retorna_Caminho(code);
    if (fb::isRemote(caminho)) caminho = caminho.mid(caminho.indexOf(':') + 1);  // a server on this machine
    return QFileInfo(config::nativePath(caminho)).canonicalFilePath();
  } catch (const AppError&) {
    return {};
  }
}

// The path as the file system resolves it: the canonical file when it exists, else its canonical folder
// with its name.
QString resolvido(const QFileInfo& info) {
  if (info.exists()) return info.canonicalFilePath();
  const QString pasta = QFileInfo(info.absolutePath()).canonicalFilePath();
  return pasta.isEmpty() ? info.absoluteFilePath() : pasta + '/' + info.fileName();
}

bool dentroDe(const QString& caminho, const QString& pasta) {
  return !pasta.isEmpty() && caminho.startsWith(pasta + '/');
}

}  // namespace

QString arquivoConfiguracao() { return pastaDoDado() + QStringLiteral("SIOPEQUAX.INI"); }
QString arquivoTrava() { return pastaDoDado() + QStringLiteral("SIOPEQUAX.LOCK"); }

bool trava(os::RunLock& trava, bool* erroDeArquivo) {
  // The lock lives in the data folder of the year: a configuration that names no such folder is told as
  // what it is, not as a lock file that cannot be made.
  if (const QString falha = config::configurationFault(); !falha.isEmpty()) {
    *erroDeArquivo = true;
    ui::showMessage(QStringLiteral("Problema na configuração do sistema: ") + falha + '.', QStringLiteral("Erro"),
                    ui::Icon::Error);
    return false;
  }
  QString usuario = Tdm::GET_USUARIO().trimmed();
  if (usuario.isEmpty()) {
    const passwd* conta = ::getpwuid(::geteuid());
    usuario = conta ? QString::fromLocal8Bit(conta->pw_name) : QString::number(::geteuid());
  }
  *erroDeArquivo = false;
  switch (trava.tryLock(usuario)) {
    case os::RunLock::Result::Taken:
      return true;
    case os::RunLock::Result::Busy: {
      const os::RunLock::Holder& h = trava.holder();
      ui::showMessage("Outra geração do SIOPE está em andamento nesta instalação (usuário " + h.user + ", máquina " +
                          h.host + ", processo " + QString::number(h.pid) +
                          ").\r\nAguarde o fim dela e gere os arquivos novamente.",
                      QStringLiteral("Atenção"), ui::Icon::Warning);
      return false;
    }
    case os::RunLock::Result::Error:
      break;
  }
  *erroDeArquivo = true;
  ui::showMessage("Não foi possível criar o arquivo de trava " + trava.path() + ": " + trava.errorString() + ".",
                  QStringLiteral("Erro"), ui::Icon::Error);
  return false;
}

QString recusa(const QString& nativePath) {
  const QFileInfo info(nativePath);
  const QString nome = QDir::toNativeSeparators(info.absoluteFilePath());
  if (info.exists() && !info.isFile())
    return "O destino " + nome +
           " não é um arquivo comum (é uma pasta ou um dispositivo) e não pode receber o arquivo do SIOPE. "
           "Escolha outro nome para o arquivo.";

  const QString alvo = resolvido(info);
  const QString recusado = "O arquivo " + nome +
                           " pertence à instalação do QUAX (base de dados, configuração, tabela ou documento de "
                           "trabalho) e não pode ser substituído pelo arquivo do SIOPE. Escolha outro nome para o "
                           "arquivo.";
  for (const QString& proprio : {arquivoConfiguracao(), arquivoTrava()})
    if (alvo == resolvido(QFileInfo(proprio))) return recusado;
  if (!info.exists()) return {};

  const QString extensao = info.suffix().toUpper();
  if (extensao == QLatin1String("FDB") || extensao == QLatin1String("GDB")) return recusado;  // a database anywhere
  // The program's folder, TABDEF and the layouts hold nothing but the suite's files.
  const QString programa = QFileInfo(config::programFolder()).canonicalFilePath();
  const QString pastaIni = QFileInfo(config::Retorna_PastaIni(QStringLiteral("QUAX.INI"))).canonicalFilePath();
  for (const QString& pasta : {programa, pastaIni, pastaCanonica("TD"), pastaCanonica("TB"), pastaCanonica("RTM")})
    if (dentroDe(alvo, pasta)) return recusado;
  // The data and database folders of both years: their databases, settings and work documents.
  if (kExtensoesDaInstalacao.contains(extensao))
    for (const char* code : {"D", "B", "DS", "BS"})
      if (dentroDe(alvo, pastaCanonica(code))) return recusado;
  return {};
}

}  // namespace destino
