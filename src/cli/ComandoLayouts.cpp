/*
 * Parses and runs the layouts command for one comparative report. layouts() turns the words into a
 * PedidoLayouts, checking that exactly one operation is given, each with its values.
 * executaLayouts builds the expense or revenue report, reads its stored layouts through the layout
 * manager and calls the manager's method for that operation. While it runs, RespostasLayouts is
 * the UI port: the name from the command line answers the manager's input box, and any question
 * offering Yes gets Yes. Before an operation on a named layout, linhaDoPedido finds that layout's
 * row and the store selects it.
 */
#include "cli/ComandoLayouts.h"

#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <optional>

#include "cli/Saida.h"
#include "data/Tdm.h"
#include "platform/ui/UserInterface.h"
#include "reports/ComparativoReceita.h"
#include "reports/GerenciadorLayout.h"
#include "reports/RelatorioDespesa.h"

namespace comandos {

// Printed after the reason of every usage error of this command, through the local usoErrado
// below.
const char* const kUsoLayouts =
    "  siope-gerador layouts --pasta-ini DIR --relatorio despesa|receita\n"
    "                      (--listar | --exportar NOME ARQ | --importar ARQ NOME | --copiar NOME NOVO |\n"
    "                       --renomear NOME NOVO | --excluir NOME | --padrao NOME | --original) [--codigo N]\n"
    "                      (--codigo: o layout NOME desse código, quando vários layouts têm o mesmo nome)\n";

namespace {

int usoErrado(const QString& porque) { return ::usoErrado(porque, kUsoLayouts); }

// The manager asks names through its input box and confirms deletions and "Original" with a question:
// on the command line the name is the one given and the command itself is the confirmation. Messages go
// to the port that was in place (the terminal).
class RespostasLayouts : public ui::UserInterface {
 public:
  // anterior_ is whatever port is current at construction, so this object must be built before the
  // ScopedPort installs it; built after, it would forward to itself.
  explicit RespostasLayouts(QString nome) : anterior_(ui::port()), nome_(std::move(nome)) {}
  ui::Button showMessage(const ui::Message& message) override {
    // A message offering Yes is answered Yes without being shown; any other message still reaches
    // the previous port.
    if (message.buttons & ui::Yes) return ui::Yes;
    return anterior_.showMessage(message);
  }
  void beginWait(const QString& text) override { anterior_.beginWait(text); }
  void endWait() override { anterior_.endWait(); }
  ui::WindowResult openWindow(const ui::WindowRequest& request) override {
    // The name once; asked again (a name refused) counts as cancelled.
    if (request.name != QLatin1String("InputQuery") || respondido_) return {};
    respondido_ = true;
    // Accepted, with the name as the field "valor".
    return {true, {{QStringLiteral("valor"), nome_}}};
  }

 private:
  ui::UserInterface& anterior_;
  QString nome_;
  // Set by the first InputQuery, so a second one (the manager asking again after refusing the
  // name) gets an empty result, which counts as cancelled.
  bool respondido_ = false;
};

// Prints the reason and gives Recusado; linhaDoPedido ignores that value and returns 0 itself.
int naoEncontrado(const QString& nome) {
  std::fprintf(stderr, "Layout não encontrado: %s\n", qUtf8Printable(nome));
  return Recusado;
}

// The row a request acts on: the one of that name, or with --codigo the one of that key, which must
// also have that name. Zero when none was found (the reason printed).
int linhaDoPedido(const relatorios::ArmazemLayouts& armazem, const QString& nome, std::optional<int> codigo) {
  const QList<relatorios::LinhaLayout> achadas = armazem.comNome(nome);
  // With --codigo the name must still match. Example: the name matches codes 3 and 7; --codigo 7
  // returns 7, while --codigo 5 prints the not-found message and returns 0.
  if (codigo) {
    for (const relatorios::LinhaLayout& l : achadas)
      if (l.codigo == *codigo) return l.codigo;
    std::fprintf(stderr, "Layout não encontrado: %s com o código %d\n", qUtf8Printable(nome), *codigo);
    return 0;
  }
  if (achadas.isEmpty()) {
    naoEncontrado(nome);
    return 0;
  }
  // A shared name without --codigo is refused, listing the codes (e.g. "códigos 3, 7"), so no
  // operation acts on an arbitrary one of them.
  if (achadas.size() > 1) {
    QStringList codigos;
    for (const relatorios::LinhaLayout& l : achadas) codigos << QString::number(l.codigo);
    std::fprintf(stderr, "Há %d layouts com o nome \"%s\" neste relatório (códigos %s): indique qual com --codigo.\n",
                 int(achadas.size()), qUtf8Printable(nome), qUtf8Printable(codigos.join(QStringLiteral(", "))));
    return 0;
  }
  return achadas.first().codigo;
}

}  // namespace

int executaLayouts(const PedidoLayouts& pedido, QTextStream& out, const std::function<void()>& depoisDeLer) {
  using Acao = PedidoLayouts::Acao;
  // The whole run goes through executa, with the text used if it is interrupted; the lambda's int
  // is the command's status.
  return executa([&] {
    Tdm dm;
    std::unique_ptr<TRelatorioDespesa> despesa;
    std::unique_ptr<relatorios::ComparativoReceita> receita;
    report::Report* relatorio = nullptr;
    QString formulario;
    // The unique_ptrs keep whichever report was built alive for as long as the manager holds a
    // reference to *relatorio.
    if (pedido.despesa) {
      despesa = std::make_unique<TRelatorioDespesa>(dm);
      relatorio = &despesa->Relatorio();
      formulario = TRelatorioDespesa::kFormulario;
    } else {
      receita = std::make_unique<relatorios::ComparativoReceita>(dm);
      relatorio = &receita->relatorio2();
      formulario = relatorios::ComparativoReceita::kFormulario;
    }
    relatorios::GerenciadorLayout gerenciador(dm.Conexao(), formulario, QString(), *relatorio, *relatorio);
    // The layouts are read here, before depoisDeLer and before anything can be written.
    gerenciador.PreencheRelatorios();
    if (depoisDeLer) depoisDeLer();

    // For an export, outro is a file, not a name, so no new name is offered to the input box.
    const QString novoNome = pedido.acao == Acao::Exportar ? QString() : pedido.outro;
    // For an import the answered name is pedido.nome, because layouts() swapped the values so that
    // nome is the name and outro the file.
    RespostasLayouts respostas(pedido.acao == Acao::Importar ? pedido.nome : novoNome);
    ui::ScopedPort porta(&respostas);
    relatorios::ArmazemLayouts& armazem = gerenciador.armazem();
    // An import creates a row instead of acting on one, so nothing is selected. Listar and
    // Original parse no values, so their empty nome also skips the selection.
    const QString alvo = pedido.acao == Acao::Importar ? QString() : pedido.nome;
    if (!alvo.isEmpty()) {
      const int codigo = linhaDoPedido(armazem, alvo, pedido.codigo);
      // A row that is found but that the store fails to select is refused too.
      if (codigo == 0 || !armazem.seleciona(codigo)) return int(Recusado);
    }

    bool feito = false;
    switch (pedido.acao) {
      case Acao::Listar:
        // A name that several layouts share is followed by each one's code (for --codigo).
        for (const relatorios::LinhaLayout& l : armazem.linhas())
          out << l.nome << '\t' << relatorios::ArmazemLayouts::textoDataHora(l.modificado) << '\t' << l.padrao
              << (l.fornecido ? QStringLiteral("\tfornecido") : QString())
              << (armazem.comNome(l.nome).size() > 1 ? QStringLiteral("\tcódigo %1").arg(l.codigo) : QString())
              << '\n';
        out.flush();
        return int(Concluido);
      // Writes the selected layout to the file given.
      case Acao::Exportar: feito = gerenciador.SalvarEmArquivo(pedido.outro); break;
      case Acao::Importar:
        // The import stores under the name given: `nome` is that name, `outro` the file.
        feito = gerenciador.CarregarDeArquivo(pedido.outro);
        break;
      case Acao::Copiar: feito = gerenciador.Copiar(); break;
      case Acao::Renomear: feito = gerenciador.Renomear(); break;
      case Acao::Excluir: feito = gerenciador.Excluir(); break;
      case Acao::Padrao: feito = gerenciador.Padrao(); break;
      case Acao::Original: feito = gerenciador.Original(); break;
    }
    // Any operation reporting false ends with Recusado (status 1); the manager's own messages
    // already went to the terminal through respostas.
    if (!feito) return int(Recusado);
    // A successful Original prints nothing here.
    if (pedido.acao == Acao::Exportar)
      out << "Layout gravado: " << QFileInfo(pedido.outro).absoluteFilePath() << '\n';
    else if (pedido.acao != Acao::Original)
      out << "Feito.\n";
    out.flush();
    return int(Concluido);
  }, QStringLiteral("Operação com os layouts interrompida (%1): nada foi gravado."));
}

int layouts(QStringList args, QTextStream& out) {
  using Acao = PedidoLayouts::Acao;
  PedidoLayouts pedido;
  // --relatorio is required and is removed from args together with its value, so that it is not
  // left over at the end.
  const qsizetype r = args.indexOf(QStringLiteral("--relatorio"));
  if (r < 0 || r + 1 >= args.size()) return usoErrado(QStringLiteral("Informe --relatorio despesa ou --relatorio receita."));
  const QString qual = args.at(r + 1);
  if (qual != QLatin1String("despesa") && qual != QLatin1String("receita"))
    return usoErrado(QStringLiteral("--relatorio precisa de despesa ou receita."));
  pedido.despesa = qual == QLatin1String("despesa");
  args.remove(r, 2);
  bool ok = true;
  // ok comes back false when --codigo is present without a value.
  const QString codigo = tiraOpcao(args, QStringLiteral("--codigo"), ok);
  if (!ok) return usoErrado(QStringLiteral("Falta o valor de --codigo."));
  if (!codigo.isEmpty()) {
    bool numero = false;
    const int n = codigo.trimmed().toInt(&numero);
    // Only an integer of 1 or more passes, which keeps 0 free to mean "none found" in
    // linhaDoPedido.
    if (!numero || n <= 0) return usoErrado(QStringLiteral("--codigo precisa de um número inteiro positivo."));
    pedido.codigo = n;
  }

  // valores is the number of words that must follow the option.
  struct Opcao {
    const char* nome;
    Acao acao;
    int valores;
  };
  static const Opcao opcoes[] = {{"--listar", Acao::Listar, 0},     {"--exportar", Acao::Exportar, 2},
                                 {"--importar", Acao::Importar, 2}, {"--copiar", Acao::Copiar, 2},
                                 {"--renomear", Acao::Renomear, 2}, {"--excluir", Acao::Excluir, 1},
                                 {"--padrao", Acao::Padrao, 1},     {"--original", Acao::Original, 0}};
  // Every operation present is counted, so a command such as --listar --excluir X reaches the
  // check after the loop and is refused there.
  int achadas = 0;
  for (const Opcao& o : opcoes) {
    const qsizetype at = args.indexOf(QString::fromLatin1(o.nome));
    if (at < 0) continue;
    ++achadas;
    // Example: "--exportar X" as the last two words has at + 2 equal to the size, so the file is
    // missing.
    if (at + o.valores >= args.size()) return usoErrado(QStringLiteral("Falta o valor de %1.").arg(o.nome));
    pedido.acao = o.acao;
    QStringList valores = args.mid(at + 1, o.valores);
    for (const QString& valor : valores)  // another option, never a name or a file
      if (valor.startsWith(QLatin1String("--"))) return usoErrado(QStringLiteral("Falta o valor de %1.").arg(o.nome));
    args.remove(at, 1 + o.valores);
    // "--importar f.xml Meu" gives {"f.xml", "Meu"}, swapped to {"Meu", "f.xml"}: nome becomes
    // "Meu" and outro "f.xml".
    if (o.acao == Acao::Importar) valores = {valores.value(1), valores.value(0)};  // --importar ARQ NOME
    pedido.nome = valores.value(0).trimmed();
    pedido.outro = valores.value(1);
    if (o.valores >= 1 && pedido.nome.isEmpty()) return usoErrado(QStringLiteral("O nome do layout está em branco."));
    if (o.valores == 2 && pedido.outro.trimmed().isEmpty())
      return usoErrado(QStringLiteral("%1 precisa de dois valores não vazios.").arg(o.nome));
  }
  if (achadas != 1)
    return usoErrado(QStringLiteral("Informe uma operação: --listar, --exportar, --importar, --copiar, --renomear, "
                                    "--excluir, --padrao ou --original."));
  // Every recognised word was removed, so anything left over is unknown.
  if (!args.isEmpty()) return usoErrado(QStringLiteral("Argumento inesperado: ") + args.first());
  // --codigo only makes sense for operations that select an existing named row.
  if (pedido.codigo && (pedido.acao == Acao::Listar || pedido.acao == Acao::Importar || pedido.acao == Acao::Original))
    return usoErrado(QStringLiteral("--codigo só vale com --exportar, --copiar, --renomear, --excluir ou --padrao."));
  // New names are trimmed; the file paths of export and import are kept as typed.
  if (pedido.acao == Acao::Copiar || pedido.acao == Acao::Renomear) pedido.outro = pedido.outro.trimmed();
  // A nonzero status from recusaSaidas for the export file ends the command before executaLayouts
  // runs.
  if (pedido.acao == Acao::Exportar)
    if (const int status = recusaSaidas({QFileInfo(pedido.outro).absoluteFilePath()})) return status;
  return executaLayouts(pedido, out);
}

}  // namespace comandos
