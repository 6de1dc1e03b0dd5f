// A lost connection shows the connection message and reopens the shared connection of the database
// context; when it cannot be reopened, the program ends as a typed outcome.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSqlDatabase>
#include <atomic>
#include <thread>

#include "Provocar.h"
#include "TestInstallation.h"
#include "data/Tdm.h"
#include "db/SuiteAccount.h"
#include "errors/ExceptionHandler.h"
#include "platform/db/DbError.h"
#include "platform/ui/UserInterface.h"

namespace {

const QString kFalha = "FALHA DE CONEXÃO. TENTE NOVAMENTE!!";
// The connection's fall told with its cause, the driver's words after it.
const QString kCaiu = "A conexão com a base de dados caiu (o servidor foi desligado ou a rede foi interrompida) "
                      "(mensagem do sistema: ";
const QString kSemServidor = "Não foi possível falar com o servidor da base de dados (servidor desligado, endereço "
                             "errado ou rede fora do ar) (mensagem do sistema: ";

TEST(Reconexao, ConnectionShutDownByTheServerIsReopened) {
  TestInstallation inst;
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  Tdm dm;
  const qlonglong antes = anexo(dm.Conexao());
  derruba(inst.openCurrent(), antes);

  const std::exception_ptr erro = erroDe([&] { dm.queryExercise("SELECT * FROM CADCLI"); });
  ASSERT_TRUE(erro);
  EXPECT_EQ(erros::trataExcecao(erro), erros::Desfecho::Continua);
  ASSERT_EQ(tela.messages.size(), 1);
  EXPECT_EQ(tela.messages[0].text, kFalha + kCaiu + "connection shutdown)");
  EXPECT_EQ(tela.messages[0].title, QString("Atenção"));

  // The shared connection works again, on a new attachment.
  EXPECT_EQ(dm.queryExercise("SELECT MEXER FROM CADCLI").value(0, "MEXER").toString(), QString("2018"));
  EXPECT_NE(anexo(dm.Conexao()), antes);
}

TEST(Reconexao, UnreachableServerReopensTheSharedConnection) {
  TestInstallation inst;
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  Tdm dm;
  const qlonglong antes = anexo(dm.Conexao());

  const std::exception_ptr erro = erroDe([] {
    fb::open({"127.0.0.1/1:/QUAX2018.FDB", suite::account(), {}}, "inacessivel");
  });
  EXPECT_EQ(erros::trataExcecao(erro), erros::Desfecho::Continua);
  ASSERT_EQ(tela.messages.size(), 1);
  EXPECT_TRUE(tela.messages[0].text.startsWith(kFalha + kSemServidor + "Unable to complete network request to host \"127.0.0.1\"."))
      << qPrintable(tela.messages[0].text);
  EXPECT_NE(anexo(dm.Conexao()), antes);
}

// Reopening runs the connection's before-connect step again: with the database gone, its message and the
// end of the program, which the handler hands back instead of exiting.
TEST(Reconexao, DatabaseGoneEndsTheProgramAfterBothMessages) {
  TestInstallation inst;
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  Tdm dm;
  inst.writeIni({{"Ano", "2030"}});
  derruba(inst.openCurrent(), anexo(dm.Conexao()));

  const std::exception_ptr erro = erroDe([&] { dm.queryExercise("SELECT * FROM CADCLI"); });
  EXPECT_EQ(erros::trataExcecao(erro), erros::Desfecho::EncerraPrograma);
  ASSERT_EQ(tela.texts().size(), 2);
  EXPECT_EQ(tela.texts()[0], kFalha + kCaiu + "connection shutdown)");
  EXPECT_TRUE(tela.texts()[1].startsWith("Base de Dados do Sistema não encontrada !!! O Sistema será finalizado.\r\n\r\n"
                                        "Motivo: "))
      << tela.texts()[1].toStdString();
  if (!inst.serverMode())  // through a server the reason is the server's own
    EXPECT_EQ(tela.texts()[1], QString("Base de Dados do Sistema não encontrada !!! O Sistema será finalizado.\r\n\r\n"
                                       "Motivo: a pasta de dados do exercício 2030, ") +
                                   inst.baseFolder() + "ARQ2030/, não existe: confira as chaves Caminho_Base_Dados e Ano");
  EXPECT_EQ(tela.messages[1].title, QString("Erro na Base de Dados"));
}

TEST(Reconexao, WithoutDatabaseContextOnlyTheMessage) {
  ASSERT_EQ(Tdm::dm(), nullptr);
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  EXPECT_EQ(erros::trataExcecao(std::make_exception_ptr(DatabaseError("Error reading data from the connection."))),
            erros::Desfecho::Continua);
  EXPECT_EQ(tela.texts(), QStringList{kFalha + kCaiu + "Error reading data from the connection.)"});
}

// A TCP relay between the client and the Firebird server that can be cut, as a network failure would.
class Repasse {
 public:
  explicit Repasse(int portaServidor) : portaServidor_(portaServidor) {
    escuta_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(escuta_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(escuta_, 1) != 0)
      throw std::runtime_error("relay");
    socklen_t len = sizeof addr;
    getsockname(escuta_, reinterpret_cast<sockaddr*>(&addr), &len);
    porta_ = ntohs(addr.sin_port);
    fio_ = std::thread([this] { repassa(); });
  }
  ~Repasse() {
    corta();
    close(escuta_);
  }
  int porta() const { return porta_; }
  void corta() {
    cortado_ = true;
    if (fio_.joinable()) fio_.join();
  }

 private:
  void repassa() {
    pollfd espera{escuta_, POLLIN, 0};
    while (!cortado_ && poll(&espera, 1, 50) <= 0) {
    }
    if (cortado_) return;
    const int cliente = accept(escuta_, nullptr, nullptr);
    const int servidor = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(portaServidor_);
    if (connect(servidor, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      char buffer[65536];
      while (!cortado_) {
        pollfd p[2] = {{cliente, POLLIN, 0}, {servidor, POLLIN, 0}};
        if (poll(p, 2, 50) <= 0) continue;
        bool fim = false;
        for (int i = 0; i < 2 && !fim; ++i) {
          if (!p[i].revents) continue;
          const ssize_t n = read(p[i].fd, buffer, sizeof buffer);
          fim = n <= 0 || write(i == 0 ? servidor : cliente, buffer, n) != n;
        }
        if (fim) break;
      }
    }
    shutdown(cliente, SHUT_RDWR);
    close(cliente);
    close(servidor);
  }

  int portaServidor_;
  int escuta_ = -1;
  int porta_ = 0;
  std::atomic<bool> cortado_{false};
  std::thread fio_;
};

// Through a server: the network under an open connection fails. Firebird's client then speaks of writing
// to (or reading from) the connection, not of "Unable to complete network request"; the handler treats
// it the same.
TEST(Reconexao, NetworkCutUnderAnOpenConnection) {
  TestInstallation inst;
  if (!inst.serverMode()) GTEST_SKIP() << "needs a Firebird server (QUAX_TEST_SERVIDOR)";
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  Tdm dm;
  const qlonglong antes = anexo(dm.Conexao());

  // The server the installation names ("host" or "host/port"), on its own port or Firebird's default.
  const QString servidor = qEnvironmentVariable("QUAX_TEST_SERVIDOR");
  Repasse repasse(servidor.contains('/') ? servidor.section('/', 1).toInt() : 3050);
  const QString caminho = inst.currentDatabase().mid(inst.currentDatabase().indexOf(':') + 1);
  QSqlDatabase remota = fb::open(
      {QString("127.0.0.1/%1:%2").arg(repasse.porta()).arg(caminho), suite::account(), {}}, "repasse");
  fb::exec(remota, "SELECT * FROM CADCLI");
  repasse.corta();
  const std::exception_ptr erro = erroDe([&] { fb::exec(remota, "SELECT * FROM CADCLI"); });
  remota = QSqlDatabase();
  fb::close("repasse");

  EXPECT_EQ(erros::trataExcecao(erro), erros::Desfecho::Continua);
  ASSERT_EQ(tela.messages.size(), 1);
  // Whether the client notices on writing or on reading depends on where the cut finds it.
  EXPECT_TRUE(QStringList({kFalha + kCaiu + "Error writing data to the connection.)",
                           kFalha + kCaiu + "Error reading data from the connection.)"})
                  .contains(tela.messages[0].text))
      << qPrintable(tela.messages[0].text);
  EXPECT_NE(anexo(dm.Conexao()), antes);
}

}  // namespace
