/*
 * Carries out the layout manager's buttons over a store holding one report's layouts. Each
 * operation checks that a row is current and refuses supplied (protected) rows. It asks for names
 * through the ui port's input window and checks them before calling the store. The working report
 * receives a row's layout through carregaLayout, which keeps the report's own name. New, edited
 * and imported layouts are first checked with faltasNoLayout against what the report's program
 * adjusts. The designer and a save to file both run Seleciona first, so they act on the stored
 * layout rather than on whatever the working report last held.
 */
#include "reports/GerenciadorLayout.h"

#include <QFile>

#include "platform/reportengine/Template.h"
#include "platform/core/Outcomes.h"
#include "platform/text/Windows1252.h"
#include "platform/ui/UserInterface.h"
#include "reports/LayoutCompativel.h"

namespace relatorios {
namespace {

const QString kTituloNome = QStringLiteral("Gerador de Relatórios");
const QString kNomeRelatorio = QStringLiteral("Nome do Relatório");

void nomeInvalido() {
  ui::showMessage(QStringLiteral("Nome de Relatório Inválido"), QStringLiteral("Validação"), ui::Icon::Warning);
}

// RB_RELATORIOS.NOME holds 60 characters: a longer name would be cut when stored, and the layout found
// under another name (or taken for one that exists).
constexpr int kTamanhoNome = 60;

void avisoNome(const QString& texto) { ui::showMessage(texto, QStringLiteral("Validação"), ui::Icon::Warning); }

// A name the store can keep as typed, on one line; otherwise its message.
bool nomeValido(const QString& nome) {
  // Callers pass trimmed names, so a typed "   " arrives here empty and gets this message.
  if (nome.isEmpty()) {
    nomeInvalido();
    return false;
  }
  // The limit is inclusive: 60 characters are accepted, 61 are refused.
  if (nome.size() > kTamanhoNome) {
    avisoNome(QStringLiteral("O nome do relatório pode ter no máximo %1 caracteres.").arg(kTamanhoNome));
    return false;
  }
  for (const QChar c : nome) {
    // Other_Control covers tab, line feed and carriage return. The two Unicode separators are
    // checked apart because they belong to other categories.
    if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
      avisoNome(QStringLiteral("O nome do relatório não pode ter quebras de linha nem caracteres de controle."));
      return false;
    }
  }
  // The database keeps text in Windows-1252: a character outside it would be refused by the engine.
  if (text::fromWindows1252(text::toWindows1252(nome)) != nome) {
    avisoNome(QStringLiteral("O nome do relatório tem caracteres que a base de dados não guarda."));
    return false;
  }
  return true;
}

void cancelado() {
  ui::showMessage(QStringLiteral("Você clicou em \"Cancelar\". O Relatório não foi Salvo"), QStringLiteral("Atenção"),
                  ui::Icon::Information);
}

}  // namespace

// Builds the result one character at a time, dropping each one found in the list. For example,
// "Balancete: 2/3" becomes "Balancete 23".
QString RetiraSimbolos(const QString& texto) {
  static const QString simbolos = QStringLiteral(",.:/*-\u00B4\"()[]{}|");
  QString resultado;
  for (const QChar c : texto)
    if (!simbolos.contains(c)) resultado += c;
  return resultado;
}

// The store is opened for this form under the working report's name, so it lists that report's
// layouts. Both reports are held by reference and must outlive the manager.
GerenciadorLayout::GerenciadorLayout(QSqlDatabase db, const QString& formulario, const QString& arquivo,
                                     report::Report& original, report::Report& relatorio)
    : armazem_(std::move(db), formulario, relatorio.name), arquivo_(arquivo), original_(original),
      relatorio_(relatorio) {}

void GerenciadorLayout::PreencheRelatorios() { armazem_.carrega(); }

// A key the store cannot make current gives false with nothing loaded. After a template error, the
// store's selection is not undone here; only the load is reported as failed.
bool GerenciadorLayout::Seleciona(int codigo) {
  if (!armazem_.seleciona(codigo)) return false;
  try {
    carregaLayout(relatorio_, armazem_.layoutAtual());
    return true;
  } catch (const report::TemplateError& e) {
    ui::showMessage(QStringLiteral("O layout \"%1\" não pôde ser lido:\n%2").arg(armazem_.atual().nome, e.message()),
                    QStringLiteral("Atenção"), ui::Icon::Warning);
    return false;
  }
}

// Only an exact single match selects. Two rows with the same name, or none, give false before any
// selection is tried.
bool GerenciadorLayout::Seleciona(const QString& nome) {
  const QList<LinhaLayout> achadas = armazem_.comNome(nome);
  return achadas.size() == 1 && Seleciona(achadas.first().codigo);
}

// The form of the name is checked first, then whether another row uses it. Passing `exceto` lets a
// rename keep its own row's name without that counting as a clash.
bool GerenciadorLayout::nomeAceito(const QString& nome, std::optional<int> exceto) {
  if (!nomeValido(nome)) return false;
  if (armazem_.nomeEmUso(nome, exceto)) {
    avisoNome(ArmazemLayouts::mensagemNomeEmUso(nome));
    return false;
  }
  return true;
}

// Cancel gives nullopt. Confirm gives the text as typed, untrimmed, so every caller trims it.
std::optional<QString> GerenciadorLayout::perguntaNome(const QString& prompt, const QString& inicial) {
  const ui::WindowResult r = ui::port().openWindow(
      {QStringLiteral("InputQuery"),
       {{QStringLiteral("caption"), kTituloNome}, {QStringLiteral("prompt"), prompt}, {QStringLiteral("valor"), inicial}}});
  if (!r.confirmed) return std::nullopt;
  return r.values.value(QStringLiteral("valor")).toString();
}

std::optional<QString> GerenciadorLayout::nomeNovo() {
  // Asks again after each refused name, whose message is already shown, until a name is accepted
  // or the user cancels. The returned name is trimmed.
  for (;;) {
    const std::optional<QString> nome = perguntaNome(kNomeRelatorio, QString());
    if (!nome) {
      cancelado();
      return std::nullopt;
    }
    if (nomeAceito(nome->trimmed(), std::nullopt)) return nome->trimmed();
  }
}

// True, after showing both lines, only when a row is current and the store marks it as supplied;
// callers then stop. With no current row it lets the caller go on.
bool GerenciadorLayout::protegido(const QString& linha1, const QString& linha2) {
  if (!armazem_.temAtual() || !armazem_.atual().fornecido) return false;
  ui::showMessage(linha1 + QStringLiteral("\n") + linha2, QStringLiteral("Atenção"), ui::Icon::Information);
  return true;
}

bool GerenciadorLayout::selecionado(bool avisa) {
  if (armazem_.temAtual()) return true;
  if (avisa) ui::showMessage(QStringLiteral("Selecione um Relatório"), QStringLiteral("Validação"), ui::Icon::Warning);
  return false;
}

bool GerenciadorLayout::NovoRelatorio() {
  // When both references name the same report there is nothing to restore from. Otherwise the
  // working report first takes the reference layout, and any failure there surfaces as this one
  // message.
  if (&relatorio_ != &original_) {
    try {
      relatorio_.copyLayoutFrom(original_);
    } catch (const AppError&) {
      throw AppError(QStringLiteral("Falha ao Restaurar Layout Laser"));
    }
  }
  // What the reference report holds may be a layout the preview loaded, one the report cannot print with.
  const QStringList faltas = faltasNoLayout(relatorio_, relatorio_);
  if (!faltas.isEmpty()) {
    ui::showMessage(QStringLiteral("O layout em uso não serve para este relatório; falta: %1. Nada foi gravado.")
                        .arg(listaFaltas(faltas)),
                    QStringLiteral("Atenção"), ui::Icon::Warning);
    return false;
  }
  // The bytes are taken before the name is asked, so what is stored is the layout that was just
  // checked.
  const QByteArray layout = relatorio_.templateBytes();
  const std::optional<QString> nome = nomeNovo();
  if (!nome) return false;
  return armazem_.inclui(*nome, layout);
}

bool GerenciadorLayout::Alterar() {
  if (!selecionado(false)) return false;
  if (protegido(QStringLiteral("Esse Relatório não Pode Sofrer Alteração"),
                QStringLiteral("Se Desejar Altera-lo Clique em \"Opções\" >> \"Copiar\" e Salve com outro nome!")))
    return false;
  // Reloads the stored layout before the designer opens, so edits start from what is stored, not
  // from a previewed layout. A load failure ends the operation here.
  if (!Seleciona(armazem_.atual().codigo)) return false;
  // The designer receives a pointer to the working report itself, so its edits land directly on
  // relatorio_.
  ui::port().openWindow({QStringLiteral("TDesignerRelatorio"),
                         {{QStringLiteral("relatorio"), QVariant::fromValue(static_cast<void*>(&relatorio_))}}});
  const ui::Button resposta =
      ui::showMessage(QStringLiteral("Deseja Salvar as Alterações feitas no Relatório Selecionado?"),
                      QStringLiteral("Salvar alterações"), ui::Icon::Question, ui::Yes | ui::No, ui::Yes);
  // Any answer but Yes leaves the edits in the working report, unstored.
  if (resposta != ui::Yes) return false;
  // A layout the report's program cannot print with is not stored.
  const QStringList faltas = faltasNoLayout(relatorio_, relatorio_);
  if (!faltas.isEmpty()) {
    ui::showMessage(QStringLiteral("O layout alterado não serve para este relatório; falta: %1. As alterações não "
                                   "foram salvas.")
                        .arg(listaFaltas(faltas)),
                    QStringLiteral("Atenção"), ui::Icon::Warning);
    return false;
  }
  return armazem_.alteraLayout(relatorio_.templateBytes());
}

bool GerenciadorLayout::Excluir() {
  if (!selecionado(false)) return false;
  if (protegido(QStringLiteral("Esse Relatório não Pode ser Excluído"),
                QStringLiteral("Se Desejar Altera-lo Clique em \"Opções\" >> \"Copiar\"")))
    return false;
  if (ui::showMessage(QStringLiteral("Confirma Exclusão do Relatório Selecionado?"), QStringLiteral("Excluir Relatório"),
                      ui::Icon::Question, ui::Yes | ui::No, ui::Yes) != ui::Yes)
    return false;
  // The key is kept, the rows are read again and the same key is selected. The delete therefore
  // acts on the row as it is stored now; if that row is gone, the failure is shown and nothing is
  // deleted.
  const int codigo = armazem_.atual().codigo;
  armazem_.carrega();
  if (!armazem_.seleciona(codigo)) {
    ui::showMessage(QStringLiteral("Falha ao Tentar Excluir Relatório"), QStringLiteral("Falha Excluir"),
                    ui::Icon::Error);
    return false;
  }
  return armazem_.exclui();
}

bool GerenciadorLayout::Renomear() {
  if (!selecionado(false)) return false;
  if (protegido(QStringLiteral("Esse Relatório não Pode Sofre Alteração"),
                QStringLiteral("Se Desejar Altera-lo Clique em \"Opções\" >> \"Copiar\"")))
    return false;
  const std::optional<QString> nome = perguntaNome(QStringLiteral("Novo nome do Relatório"), armazem_.atual().nome);
  if (!nome) return false;
  // The current row's key is excluded, so typing its present name again is not taken as a clash.
  if (!nomeAceito(nome->trimmed(), armazem_.atual().codigo)) return false;
  return armazem_.renomeia(nome->trimmed());
}

// Unlike rename, edit and delete, copying is allowed on supplied rows; it is the way out that
// protegido's messages point to.
bool GerenciadorLayout::Copiar() {
  if (!selecionado(false)) return false;
  const std::optional<QString> nome = nomeNovo();
  if (!nome) return false;
  return armazem_.copia(*nome);
}

QString GerenciadorLayout::NomeArquivoProposto() const {
  // Gives empty when no row is current. Otherwise the name with symbols removed: "Razão: 2024"
  // gives "Razão 2024.RTM".
  return armazem_.temAtual() ? RetiraSimbolos(armazem_.atual().nome) + QStringLiteral(".RTM") : QString();
}

bool GerenciadorLayout::SalvarEmArquivo(const QString& caminho) {
  if (!selecionado(true)) return false;
  // The stored layout is reloaded first, so the file gets what is stored, not what the working
  // report last showed.
  if (!Seleciona(armazem_.atual().codigo)) return false;
  relatorio_.saveTemplateToFile(caminho);
  return true;
}

bool GerenciadorLayout::CarregarDeArquivo(const QString& caminho) {
  // The name is asked and checked before the file is opened, so a cancelled or refused name never
  // reads the file.
  const std::optional<QString> nome = perguntaNome(kNomeRelatorio, QString());
  if (!nome) {
    cancelado();
    return false;
  }
  if (!nomeAceito(nome->trimmed(), std::nullopt)) return false;
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly))
    throw AppError(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(caminho, arquivo.errorString()));
  // The size is checked before readAll, so an oversized file is refused without being read into
  // memory.
  if (arquivo.size() > report::kTemplateMaxBytes)
    throw report::TemplateError(QStringLiteral("Modelo de relatório inválido: o arquivo \"%1\" é grande demais.").arg(caminho));
  const QByteArray bytes = arquivo.readAll();
  // A file that is no valid template stops here (TemplateError); one that lacks what the report's
  // program adjusts is refused by name of what it lacks. Either way nothing is stored.
  const QStringList faltas = faltasNoLayout(relatorio_, bytes);
  if (!faltas.isEmpty()) {
    ui::showMessage(QStringLiteral("O layout do arquivo \"%1\" não serve para este relatório; falta: %2. Nada foi "
                                   "gravado.")
                        .arg(caminho, listaFaltas(faltas)),
                    QStringLiteral("Atenção"), ui::Icon::Warning);
    return false;
  }
  // The working report takes the imported layout before it is stored, so the manager shows what
  // was just added.
  carregaLayout(relatorio_, bytes);
  return armazem_.inclui(nome->trimmed(), bytes);
}

bool GerenciadorLayout::Padrao() {
  // An empty list or no current row gives false without calling the store.
  if (armazem_.linhas().isEmpty() || !selecionado(false)) return false;
  return armazem_.marcaPadrao();
}

bool GerenciadorLayout::Original() {
  if (armazem_.linhas().isEmpty()) return false;
  if (!ui::ask(QStringLiteral("Tem certeza que deseja voltar o Layout Original ?"))) return false;
  // Success depends on the store's restore; the advice to close the previous window is shown only
  // after it succeeds.
  if (!armazem_.original()) return false;
  ui::showMessage(
      QStringLiteral("Layout Padrão Restaurado Com Sucesso! será Necessário Fechar a Tela Anterior..."),
      QStringLiteral("Atenção"), ui::Icon::Information);
  return true;
}

// Every operation above writes through the store at once, so this only confirms.
void GerenciadorLayout::Ok() {
  // Every change was sent when it was made: nothing is left pending.
  ui::showMessage(QStringLiteral("Informações salvas com sucesso!"), QStringLiteral("Atenção"), ui::Icon::Information);
}

}  // namespace relatorios
