/*
 * Gives the paths of the generator's settings file and lock file, which come from the
 * installation. Also takes the run lock, and tells the user why when it cannot. trava checks the
 * configuration first, then works out whose name goes into the lock, then tries the lock. Each
 * failure shows its own message and sets *erroDeArquivo, so the caller can tell a busy lock from
 * one whose file cannot be made.
 */
#include "generator/DestinoDoArquivo.h"

#include <pwd.h>
#include <unistd.h>

#include "data/Configuracao.h"
#include "data/InstallationFiles.h"
#include "data/Tdm.h"
#include "platform/ui/UserInterface.h"

namespace destino {

QString arquivoConfiguracao() { return installation::settingsFile(); }
QString arquivoTrava() { return installation::lockFile(); }

bool trava(os::RunLock& trava, bool* erroDeArquivo) {
  // The lock lives in the data folder of the year: a configuration that names no such folder is told as
  // what it is, not as a lock file that cannot be made.
  if (const QString falha = config::configurationFault(); !falha.isEmpty()) {
    *erroDeArquivo = true;
    ui::showMessage(QStringLiteral("Problema na configuração do sistema: ") + falha + '.', QStringLiteral("Erro"),
                    ui::Icon::Error);
    return false;
  }
  // The user name falls back in order: the suite's user, then the login of the effective uid, then
  // the uid as a number when the system has no passwd entry for it.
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
    // An Error result leaves the switch and falls through to the lock-file message below, with the
    // flag set to true.
    case os::RunLock::Result::Error:
      break;
  }
  *erroDeArquivo = true;
  ui::showMessage("Não foi possível criar o arquivo de trava " + trava.path() + ": " + trava.errorString() + ".",
                  QStringLiteral("Erro"), ui::Icon::Error);
  return false;
}

}  // namespace destino
