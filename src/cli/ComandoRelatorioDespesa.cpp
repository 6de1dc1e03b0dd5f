/*
 * Turns the words of "relatorio despesa" into a PedidoRelatorioDespesa, then runs
 * TRelatorioDespesa with those options to write one PDF or XLSX file. Every usage problem is
 * thrown as UsoInvalido, which relatorioDespesa turns into usoErrado and status 2. Each of the
 * helpers valor, data and inteiro removes its option from args, so whatever remains at the end is
 * an unexpected argument.
 */
#include "cli/ComandoRelatorioDespesa.h"

#include <QFileInfo>
#include <cstdio>

#include "cli/Saida.h"
#include "data/Tdm.h"
#include "platform/db/SqlText.h"
#include "reports/AgrupamentosDespesa.h"
#include "reports/TdmRelatorios.h"

namespace comandos {
namespace {

// Takes "--name VALUE" out of args; empty when absent.
QString valor(QStringList& args, const QString& nome) {
  // Only the first occurrence is taken; a repeated option stays in args and is refused as
  // unexpected at the end.
  const qsizetype at = args.indexOf(nome);
  if (at < 0) return {};
  if (at + 1 >= args.size() || args.at(at + 1).startsWith(QStringLiteral("--")))
    throw UsoInvalido{nome + QStringLiteral(" precisa de um valor.")};
  const QString v = args.at(at + 1);
  args.remove(at, 2);
  return v;
}

QString data(QStringList& args, const QString& nome) {
  const QString texto = valor(args, nome);
  // An absent option comes back empty, so both --de and --ate are required.
  if (texto.isEmpty()) throw UsoInvalido{nome + QStringLiteral(" precisa de uma data dd/mm/aaaa.")};
  try {
    // Called only to validate; its ConversionError becomes a usage message.
    filtrodespesa::data(texto);
  } catch (const ConversionError&) {
    throw UsoInvalido{nome + QStringLiteral(": data inválida: ") + texto + QStringLiteral(" (use dd/mm/aaaa).")};
  }
  return texto;
}

QString inteiro(QStringList& args, const QString& nome) {
  const QString texto = valor(args, nome);
  // An absent option is allowed; a present value must be an integer and is returned trimmed.
  if (!texto.isEmpty() && !sql::isInteger(texto))
    throw UsoInvalido{nome + QStringLiteral(" precisa de um código numérico: ") + texto};
  return texto.trimmed();
}

}  // namespace

PedidoRelatorioDespesa interpretaRelatorioDespesa(QStringList args) {
  PedidoRelatorioDespesa p;
  // --campos stands alone and only lists the grouping names.
  if (args.removeOne(QStringLiteral("--campos"))) {
    if (!args.isEmpty()) throw UsoInvalido{QStringLiteral("Argumento inesperado: ") + args.first()};
    p.campos = true;
    return p;
  }
  filtrodespesa::Opcoes& o = p.opcoes;
  o.dataInicial = data(args, QStringLiteral("--de"));
  o.dataFinal = data(args, QStringLiteral("--ate"));
  const QString agrupar = valor(args, QStringLiteral("--agrupar"));
  // Empty parts are skipped, so "a,,b" gives two parts. Each part is resolved to its canonical
  // name, so two spellings of the same grouping are caught as a repetition.
  for (const QString& parte : agrupar.split(',', Qt::SkipEmptyParts)) {
    const QString nome = agrupamentos::nomePorTexto(parte);
    if (nome.isEmpty())
      throw UsoInvalido{QStringLiteral("Agrupamento desconhecido: ") + parte.trimmed() +
                        QStringLiteral(" (siope-gerador relatorio despesa --campos lista os nomes).")};
    if (o.agrupamentos.contains(nome)) throw UsoInvalido{QStringLiteral("Agrupamento repetido: ") + nome};
    o.agrupamentos << nome;
  }
  if (o.agrupamentos.size() > agrupamentos::kListas)
    throw UsoInvalido{QStringLiteral("No máximo %1 agrupamentos.").arg(agrupamentos::kListas)};
  // Fichas are on unless --sem-fichas is given.
  o.fichas = !args.removeOne(QStringLiteral("--sem-fichas"));
  o.processado = args.removeOne(QStringLiteral("--processado"));
  const QString empresa = inteiro(args, QStringLiteral("--empresa"));
  const QString grupo = inteiro(args, QStringLiteral("--grupo"));
  // With neither option, escopo keeps its default.
  if (!empresa.isEmpty() && !grupo.isEmpty()) throw UsoInvalido{QStringLiteral("Use --empresa ou --grupo, não os dois.")};
  if (!empresa.isEmpty()) {
    o.escopo = filtrodespesa::Escopo::Entidade;
    o.empresa = empresa;
  } else if (!grupo.isEmpty()) {
    o.escopo = filtrodespesa::Escopo::Grupo;
    o.grupo = grupo;
  }
  p.layout = valor(args, QStringLiteral("--layout"));
  const QString pdf = valor(args, QStringLiteral("--pdf"));
  const QString xlsx = valor(args, QStringLiteral("--xlsx"));
  // Both empty or both given make the two sides equal, and either case is refused.
  if (pdf.isEmpty() == xlsx.isEmpty()) throw UsoInvalido{QStringLiteral("Informe --pdf ARQUIVO ou --xlsx ARQUIVO.")};
  p.saida.tipo = pdf.isEmpty() ? TRelatorioDespesa::Saida::Tipo::Xlsx : TRelatorioDespesa::Saida::Tipo::Pdf;
  // The path is made absolute here, so the path checked by recusaSaidas and the one printed are
  // the same.
  p.saida.arquivo = QFileInfo(pdf.isEmpty() ? xlsx : pdf).absoluteFilePath();
  if (!args.isEmpty()) throw UsoInvalido{QStringLiteral("Argumento inesperado: ") + args.first()};
  return p;
}

int relatorioDespesa(const QStringList& args, QTextStream& out) {
  PedidoRelatorioDespesa pedido;
  try {
    pedido = interpretaRelatorioDespesa(args);
  } catch (const UsoInvalido& e) {
    return usoErrado(e.mensagem, kUsoRelatorioDespesa);
  }
  if (pedido.campos) {
    for (const QString& nome : agrupamentos::nomes()) out << nome << "\n";
    out.flush();
    return Concluido;
  }
  // The output file is refused before any connection is made.
  if (const int status = recusaSaidas({pedido.saida.arquivo})) return status;
  return executa([&] {
    Tdm dm;
    TRelatorioDespesa relatorio(dm);
    // The group's name goes to the page header, as the window shows it beside the code.
    if (!pedido.opcoes.grupo.isEmpty())
      pedido.opcoes.nomeGrupo = dm.queryExercise(QStringLiteral("select descricao from TABEMPGRUPO where GRUPO = ?"),
                                                    {pedido.opcoes.grupo.toLongLong()})
                                   .value(0, QStringLiteral("DESCRICAO"))
                                   .toString();
    pedido.opcoes.reserva = relatorio.FormShow();
    if (!pedido.layout.isEmpty())
      relatorio.CarregarLayoutPadrao = [&](report::Report& r) {
        relatorios::TdmRelatorios(dm).CarregarLayout(TRelatorioDespesa::kFormulario, r, pedido.layout);
      };
    // False from the print step gives Recusado and no message.
    if (!relatorio.BtnImprimirClick(pedido.opcoes, pedido.saida)) return int(Recusado);
    out << "Relatório gravado: " << pedido.saida.arquivo << "\n";
    out.flush();
    return int(Concluido);
  }, QStringLiteral("Relatório interrompido (%1): nenhum arquivo foi gravado."));
}

}  // namespace comandos
