/*
 * Parses the relacionar command into Opcoes and refuses any combination the window does not offer.
 * executaRelacionar then drives one Relacionar object through the steps in a fixed order. Every
 * step edits the rows of r.linhas(), and the listing and imprimeAlteradas read those same edited
 * rows. Without --gravar the run ends as a simulation; with it, the rows are saved in one
 * transaction. relacionarPrecisaDeGui looks only at the raw argv, so it can be asked before the
 * argument list is parsed.
 */
#include "cli/ComandoRelacionar.h"

#include <QFileInfo>
#include <cstdio>
#include <cstring>

#include "cli/Saida.h"
#include "errors/Explicacao.h"
#include "data/Tdm.h"
#include "platform/reportengine/Print.h"
#include "platform/core/Outcomes.h"
#include "platform/os/StopRequest.h"
#include "platform/ui/UserInterface.h"
#include "relationship/ArquivoRelacionamento.h"
#include "relationship/ListagemRelacionamento.h"
#include "relationship/Relacionar.h"

namespace comandos {

const char* const kUsoRelacionar =
    "  siope-gerador relacionar receita|deducao|despesa --pasta-ini DIR [--seguinte] [--limpar]\n"
    "                      [--importar ARQUIVO] [--automatico] [--exportar ARQUIVO] [--listar ARQUIVO.pdf]\n"
    "                      [--gravar]\n";

namespace {

struct Opcoes {
  TipoRelacao tipo = TipoRelacao::Receita;
  bool seguinte = false, limpar = false, automatico = false, gravar = false;
  QString importar, exportar, listar;
};

int usoErrado(const QString& why) { return ::usoErrado(why, kUsoRelacionar); }

QString textoOuVazio(const QVariant& v) {
  const QString t = v.toString().trimmed();
  // A cleared code is printed as "(vazio)", so it stays visible in the tab-separated output.
  return t.isEmpty() ? QStringLiteral("(vazio)") : t;
}

// The rows whose code differs from what the database holds: code, SIOPE code, description.
int imprimeAlteradas(Relacionar& r, QTextStream& out) {
  ClientDataSet& ds = r.linhas();
  int alteradas = 0;
  const int conta = ds.fieldIndex(QStringLiteral("CONTA_SIOPE"));
  // The record numbers run from 1 to recordCount.
  for (int linha = 1; linha <= ds.recordCount(); ++linha) {
    ds.setRecNo(linha);
    if (ds.updateStatus() != UpdateStatus::Modified) continue;
    // A modified row counts only if CONTA_SIOPE really differs. Old "123 " against new "123" is
    // skipped; null against an empty text is counted, since only their nullness differs.
    if (ds.oldValue(conta).toString().trimmed() == ds.value(conta).toString().trimmed() &&
        ds.oldValue(conta).isNull() == ds.value(conta).isNull())
      continue;
    out << ds.value(r.campoCodigo()).toString().trimmed() << '\t' << textoOuVazio(ds.value(conta)) << '\t'
        << ds.value(r.campoDescricao()).toString().trimmed() << '\n';
    ++alteradas;
  }
  // The walk leaves the cursor on the last row; this puts it back on the first.
  ds.first();
  return alteradas;
}

int executaRelacionar(const Opcoes& o, QTextStream& out) {
  Tdm dm;
  Relacionar r(dm, o.tipo);
  r.FormShow();
  if (o.seguinte) {
    if (!r.temSeguinte()) {
      // The message names the year after r.ano().
      std::fprintf(stderr, "A base do exercício seguinte (%d) não foi encontrada.\n", r.ano() + 1);
      return Recusado;
    }
    // Page 1 holds the following exercise; without --seguinte the page in use is the one FormShow
    // opened.
    r.abrePagina(1);
  }
  // Between the steps a signal ends the command (inside a step, what the database runs breaks off).
  os::throwIfStopped();
  if (o.limpar) r.limpaTodos();
  if (!o.importar.isEmpty()) {
    if (!QFileInfo::exists(o.importar))
      throw AppError(QStringLiteral("Arquivo não encontrado: ") + o.importar);
    r.importa(o.importar);
  }
  os::throwIfStopped();
  if (o.automatico && r.relacionaAutomatico() < 0) return Recusado;  // the code list is missing
  os::throwIfStopped();
  if (!o.exportar.isEmpty()) {
    // The same nomeExportacao is used when relacionar() checks its outputs, so the path checked is
    // the path written.
    const QString nome = arquivo_relacionamento::nomeExportacao(o.exportar);
    r.exporta(nome);
    out << "Relacionamento exportado: " << nome << "\n";
  }
  if (!o.listar.isEmpty()) {
    // The listing is built from the rows as edited so far, before anything is saved.
    auto listagem = listagem_relacionamento::listagem(o.tipo, r.linhas(),
                                                      listagem_relacionamento::cabecalhoDoCliente(dm));
    report::ImprimeRelatorio(*listagem, QFileInfo(o.listar).absoluteFilePath());
    out << "Listagem gravada: " << QFileInfo(o.listar).absoluteFilePath() << "\n";
  }

  os::throwIfStopped();
  const int alteradas = imprimeAlteradas(r, out);
  out << alteradas << " linha(s) alterada(s).\n";
  if (!o.gravar) {
    if (alteradas > 0) out << "Simulação: nada foi gravado (use --gravar).\n";
    out.flush();
    return Concluido;
  }
  r.PENDENTES = true;  // the terminal prints its own summary instead of the success box
  QList<ApplyFailure> recusadas;
  // On failure, each refused row is printed with its key values joined by " / " and its explained
  // message, and the status is ErroDeDados.
  if (!r.salva(&recusadas)) {
    for (const ApplyFailure& f : recusadas) {
      QStringList chave;
      for (const QVariant& v : f.keyValues) chave << v.toString().trimmed();
      out << "Recusada: " << chave.join(QStringLiteral(" / ")) << ": " << erros::explica(f.message) << "\n";
    }
    out << "Nada foi gravado: a transação foi desfeita.\n";
    out.flush();
    return ErroDeDados;
  }
  out << "Gravado.\n";
  out.flush();
  return Concluido;
}

}  // namespace

bool relacionarPrecisaDeGui(int argc, char** argv) {
  // Only the raw words are compared: "relacionar" followed anywhere by "--listar".
  if (argc < 2 || std::strcmp(argv[1], "relacionar") != 0) return false;
  for (int i = 2; i < argc; ++i)
    if (std::strcmp(argv[i], "--listar") == 0) return true;
  return false;
}

int relacionar(QStringList args, QTextStream& out) {
  if (args.isEmpty()) return usoErrado(QStringLiteral("relacionar precisa do tipo: receita, deducao ou despesa."));
  Opcoes o;
  const QString tipo = args.takeFirst();
  if (tipo == QLatin1String("receita"))
    o.tipo = TipoRelacao::Receita;
  else if (tipo == QLatin1String("deducao"))
    o.tipo = TipoRelacao::Deducao;
  else if (tipo == QLatin1String("despesa"))
    o.tipo = TipoRelacao::Despesa;
  else
    return usoErrado(QStringLiteral("Tipo desconhecido: ") + tipo);

  while (!args.isEmpty()) {
    const QString a = args.takeFirst();
    // Takes the next word as the option's value, unless there is none or it is another option.
    const auto valor = [&](QString& destino) {
      if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) return false;
      destino = args.takeFirst();
      return true;
    };
    if (a == QLatin1String("--seguinte")) o.seguinte = true;
    else if (a == QLatin1String("--limpar")) o.limpar = true;
    else if (a == QLatin1String("--automatico")) o.automatico = true;
    else if (a == QLatin1String("--gravar")) o.gravar = true;
    else if (a == QLatin1String("--importar")) { if (!valor(o.importar)) return usoErrado("--importar precisa de um arquivo."); }
    else if (a == QLatin1String("--exportar")) { if (!valor(o.exportar)) return usoErrado("--exportar precisa de um arquivo."); }
    else if (a == QLatin1String("--listar")) { if (!valor(o.listar)) return usoErrado("--listar precisa de um arquivo."); }
    else return usoErrado(QStringLiteral("Argumento inesperado: ") + a);
  }
  // What the window does not offer, the command line refuses too.
  if (o.automatico && (o.tipo == TipoRelacao::Deducao || (o.tipo == TipoRelacao::Receita && o.seguinte))) {
    std::fprintf(stderr, "%s\n",
                 o.tipo == TipoRelacao::Deducao
                     ? "O Relacionamento Automático não está disponível para a Receita de Dedução."
                     : "O Relacionamento Automático da Receita não está disponível para o Exercicio Seguinte.");
    return UsoErrado;
  }
  if (o.tipo == TipoRelacao::Deducao && (!o.importar.isEmpty() || !o.exportar.isEmpty())) {
    std::fprintf(stderr, "Exportar e Importar Relacionamento não estão disponíveis para a Receita de Dedução.\n");
    return UsoErrado;
  }
  // Both output files are checked together, before any step runs.
  QStringList saidas;
  if (!o.exportar.isEmpty()) saidas << QFileInfo(arquivo_relacionamento::nomeExportacao(o.exportar)).absoluteFilePath();
  if (!o.listar.isEmpty()) saidas << QFileInfo(o.listar).absoluteFilePath();
  if (const int status = recusaSaidas(saidas)) return status;
  return executa([&] { return executaRelacionar(o, out); },
                 QStringLiteral("Relacionamento interrompido (%1): nada foi gravado."));
}

}  // namespace comandos
