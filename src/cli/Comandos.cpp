/*
 * Implements the commands that inspect the configured installation, run one generation and lay out
 * a demo installation. caminhos resolves each path code and probes each database. contexto prints
 * what an opened Tdm reports. gerar checks the output names and takes the run lock before any
 * database opens, then drives TdmGeradorBimestral with a TelaLinhaDeComando in place of the
 * window. When reports are asked for, RespostasDosRelatorios is installed for the run through a
 * ScopedPort, so that only the report offers are answered Yes.
 */
#include "cli/Comandos.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "cli/TelaLinhaDeComando.h"
#include "data/Configuracao.h"
#include "data/NivelReceita.h"
#include "data/Tdm.h"
#include "db/SuiteDatabases.h"
#include "generator/DestinoDoArquivo.h"
#include "generator/TdmGeradorBimestral.h"
#include "generator/checkreports/RelatoriosEmPdf.h"
#include "platform/db/EmbeddedEngine.h"
#include "platform/core/Outcomes.h"
#include "cli/Saida.h"

namespace comandos {
namespace {

// A failing resolution becomes text in the listing, so one bad code does not stop the remaining
// ones.
QString caminhoOuErro(const QString& code) {
  try {
    return config::Retorna_Caminho(code, config::PastasComoEstao::Sim);
  } catch (const AppError& e) {
    return QStringLiteral("(erro: ") + e.message() + ')';
  }
}

}  // namespace

int caminhos(QTextStream& out) {
  const QString pasta = config::Retorna_PastaIni(QStringLiteral("QUAX.INI"));
  const IniFile ini = config::lerQuaxIni();
  out << "Pasta do QUAX.INI: " << pasta << (ini.exists() ? "" : "  (arquivo QUAX.INI não encontrado)") << "\n";
  // A non-empty Servidor key under QUAX means server mode; an absent or empty one means local.
  out << "Modo: " << (ini.value("QUAX", "Servidor").isEmpty() ? "local (Firebird embarcado)" : "servidor") << "\n\n";

  const QStringList codes = {"D", "B", "DS", "BS", "TD", "TB", "RTM"};
  for (const QString& code : codes) {
    const QString path = caminhoOuErro(code);
    out << QString(code).leftJustified(4) << path;
    // Only D, DS, TD and RTM get the native folder check; B, BS and TB are printed as resolved.
    if (code.startsWith('D') || code == "TD" || code == "RTM")
      out << "  -> " << config::nativePath(path) << (QFileInfo(config::nativePath(path)).isDir() ? "" : " (não existe)");
    out << "\n";
  }
  out << "\n";

  const QString ano = ini.value("QUAX", "Ano");
  QString seguinte;
  try {
    seguinte = QString::number(config::anoSeguinte());
  } catch (const ConversionError&) {
    seguinte = "?";
  }
  struct Base {
    QString file, code;
  };
  const QList<Base> bases = {{"QUAX" + ano + ".FDB", "D"}, {"QUAX" + seguinte + ".FDB", "DS"}, {"TCE_PCASP.FDB", "TD"}};
  bool todas = true;
  for (const Base& b : bases) {
    const fb::Probe base = config::sondaBase(b.file, b.code);
    // todas turns false at the first base that does not open; the status is 0 only when all three
    // open, else 3.
    todas = todas && base.opens();
    const char* estado = base.opens() ? "abre" : base.failure == fb::OpenFailure::InUse ? "EM USO / BLOQUEADA" : "NÃO ABRE";
    out << QString(b.file).leftJustified(16) << estado << "\n";
    if (!base.opens()) out << QString(16, ' ') << "motivo: " << base.reason << "\n";
  }
  out.flush();
  return todas ? 0 : 3;
}

int contexto(QTextStream& out) {
  Tdm dm;
  const int nivel = defineNivelReceita(dm);
  out << "Exercício: " << dm.exercise() << "\n";
  out << "Estado: " << dm.state() << "\n";
  out << "Entidade: " << dm.municipality("CLNT1").toString().trimmed() << "\n";
  out << "Nível da receita: " << nivel << "\n";
  out << "Versão: " << QStringLiteral(QUAX_VERSAO) << "\n";
  out.flush();
  return 0;
}

bool RespostasDosRelatorios::ofertaDeRelatorio(const ui::Message& message) {
  return (message.buttons & ui::Yes) &&
         (message.text.startsWith(QStringLiteral("Existem Receitas Que Não Serão Importadas Automáticamente!")) ||
          message.text.startsWith(QStringLiteral("Existem Despesas Que Não Serão Importadas Automáticamente!")));
}

ui::Button RespostasDosRelatorios::showMessage(const ui::Message& message) {
  // answerYes is set again for every message, so a Yes given to one offer never carries over to
  // the next question.
  console_.answerYes = ofertaDeRelatorio(message);
  return console_.showMessage(message);
}

int gerar(const OpcoesGerar& opcoes, QTextStream& out) {
  // A name that holds a folder, a device or a file of the installation is a wrong argument, refused
  // before anything is opened or written.
  const QString caminho = QFileInfo(opcoes.saida).absoluteFilePath();
  QStringList saidas = {caminho};
  if (!opcoes.relatorios.isEmpty()) saidas << RelatoriosEmPdf::arquivosPossiveis(opcoes.relatorios);
  // The possible report PDFs are checked along with the SIOPE file; any refusal returns 2 before
  // the lock is taken.
  if (const int status = recusaSaidas(saidas)) return status;
  // The lock comes before the databases: a second run is told who holds it, not that a database is busy.
  Tdm::setUser(opcoes.usuario);
  os::RunLock trava(destino::arquivoTrava());
  bool erroDeArquivo = false;
  // The lock held by another run gives 1; a file error on the lock gives 3.
  if (!destino::trava(trava, &erroDeArquivo)) return erroDeArquivo ? ErroDeDados : Recusado;
  Tdm dm;
  TdmGeradorBimestral gerador(dm);
  TelaLinhaDeComando tela;
  tela.bimestre = opcoes.bimestre;
  tela.caminho = caminho;
  tela.empresa = opcoes.empresa;
  tela.receitas = opcoes.receitas;
  tela.despesas = opcoes.despesas;

  std::unique_ptr<RelatoriosEmPdf> relatorios;
  RespostasDosRelatorios respostas;
  std::unique_ptr<ui::ScopedPort> porta;
  if (!opcoes.relatorios.isEmpty()) {
    relatorios = std::make_unique<RelatoriosEmPdf>(opcoes.relatorios);  // a folder that cannot exist stops here
    // With imprimir set, MARCADO also reads the revenue and expense boxes as ticked.
    tela.imprimir = true;
    gerador.setReports(relatorios.get());
    // porta is declared after respostas, so on return it is destroyed first and the interface it
    // points to is still alive.
    porta = std::make_unique<ui::ScopedPort>(&respostas);
  }

  if (!gerador.VERIFICA_TELA(tela)) return 1;
  const bool gerado = gerador.GERA_ARQUIVO(tela);
  // The reports written are listed even when the generation itself failed.
  if (relatorios)
    for (const QString& arquivo : relatorios->arquivos()) out << "Relatório gravado: " << arquivo << "\n";
  if (gerado) out << "Arquivo do SIOPE gerado: " << tela.caminho << "\n";
  out.flush();
  // A failed generation is 3 when it was a file failure, 1 when a check refused it.
  if (!gerado) return gerador.fileFailure() ? ErroDeDados : Recusado;
  return relatorios && !relatorios->falhas().isEmpty() ? 3 : 0;  // a report could not be written
}

int demo(const QString& dir, int escala, QTextStream& out) {
  // Checked here as well; executa turns this AppError into status 3.
  if (escala < 1) throw AppError(QStringLiteral("A escala deve ser um número inteiro maior que zero."));
  // Its databases are new: their creation neither waits for the other Firebird programs of the machine
  // nor holds them up.
  fb::useLockFolderOfItsOwn();
  const QString absolute = QDir(dir).absolutePath();
  const QString prog = suite::createDemoInstallation(absolute, suite::DemoOptions{escala, 2018});
  out << "Instalação de demonstração criada em " << absolute << "\n";
  out << "Configuração: " << prog << "QUAX.INI\n";
  out.flush();
  return 0;
}

}  // namespace comandos
