/*
 * Builds and drives lookup-backed filter fields. The factory functions fill a CampoPesquisa with
 * the lookup window, its parameters, the columns to copy and the check callbacks; saiDoCampo and
 * ligaBotao then act on that struct. Leaving the edit formats and checks the code through
 * verifica. An unknown code may warn, clear the edit and open the lookup through abrePesquisa,
 * which copies the chosen row's columns into each Destino. The factories capture the Tdm by
 * reference, so the fields they return must not outlive it.
 */
#include "reports/widgets/CampoPesquisa.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "data/Entidade.h"
#include "platform/ui/UserInterface.h"
#include "reports/PesquisasDespesa.h"

namespace controlesfiltro {

bool abrePesquisa(const CampoPesquisa& campo) {
  // The global ::abrePesquisa opens the window kind in janela with parametros; the qualifier is
  // needed because this namespace's function has the same name.
  const ui::WindowResult escolha = ::abrePesquisa(campo.janela, campo.parametros);
  if (!escolha.confirmed) return false;
  for (const CampoPesquisa::Destino& d : campo.destinos) {
    const QString valor = escolha.values.value(d.coluna).toString();
    // Only QLineEdit and QLabel targets get the text; qobject_cast yields null for other widget
    // types and for a null control, which are then skipped. A column missing from the result gives
    // an empty string.
    if (auto* edicao = qobject_cast<QLineEdit*>(d.controle))
      edicao->setText(valor);
    else if (auto* rotulo = qobject_cast<QLabel*>(d.controle))
      rotulo->setText(valor);
  }
  return true;
}

void saiDoCampo(const CampoPesquisa& campo) {
  QString texto = campo.edicao->text();
  // With espacosSaoVazio, a text of blanks such as "   " counts as empty: the name label is
  // cleared and no check runs.
  if (campo.espacosSaoVazio ? texto.trimmed().isEmpty() : texto.isEmpty()) {
    if (campo.nome) campo.nome->clear();
    return;
  }
  // The formatted code is written back to the edit before the check, so the user sees what was
  // checked.
  if (campo.formata) {
    texto = campo.formata(texto);
    campo.edicao->setText(texto);
  }
  // verifica is called unconditionally, so every field must set it; calling an empty std::function
  // throws std::bad_function_call.
  const std::optional<QString> nome = campo.verifica(texto);
  // A known code puts its name in the label, and an unknown one clears it.
  if (campo.nome) campo.nome->setText(nome.value_or(QString()));
  if (nome) return;
  if (campo.aviso) ui::showMessage(campo.aviso(texto), QStringLiteral("Atenção"), ui::Icon::Warning);
  // The edit is cleared before the lookup opens, so cancelling the lookup leaves it empty.
  if (campo.apagaDesconhecido) campo.edicao->clear();
  // A cancelled lookup keeps the code, and the print refuses it.
  if (!abrePesquisa(campo) && campo.nome && !campo.naoEncontrado.isEmpty()) campo.nome->setText(campo.naoEncontrado);
  if (campo.focoAposSaida) campo.edicao->setFocus();
}

void ligaBotao(QToolButton* botao, const CampoPesquisa& campo) {
  // The field is captured by value, so the struct passed in may be a temporary; the widgets it
  // points to must still exist when the button is clicked.
  QObject::connect(botao, &QToolButton::clicked, botao, [campo] {
    abrePesquisa(campo);
    if (campo.focoAposBotao) campo.focoAposBotao->setFocus();
  });
}

namespace {

// A known code shown without a name.
std::optional<QString> semNome(bool existe) { return existe ? std::optional<QString>(QString()) : std::nullopt; }

}  // namespace

namespace {

// A code shown with its name beside it (an entity, an entity group).
CampoPesquisa campoComNome(QLineEdit* edicao, QLabel* nome, Pesquisa janela, const QString& colunaCodigo,
                           const QString& colunaNome) {
  CampoPesquisa c;
  c.edicao = edicao;
  c.nome = nome;
  c.janela = janela;
  // The code column goes to the edit and the name column to the label, so a confirmed lookup fills
  // both.
  c.destinos = {{edicao, colunaCodigo}, {nome, colunaNome}};
  c.focoAposBotao = edicao;
  c.focoAposSaida = true;
  return c;
}

}  // namespace

CampoPesquisa campoEntidade(Tdm& dm, QLineEdit* edicao, QLabel* nome) {
  CampoPesquisa c = campoComNome(edicao, nome, Pesquisa::Empresa, QStringLiteral("EMPRESA"), QStringLiteral("NOME"));
  // The Tdm is captured by reference, so it must outlive the field.
  c.verifica = [&dm](const QString& codigo) { return pesquisasdespesa::nomeEmpresa(dm, codigo); };
  c.naoEncontrado = entidade::kNaoEncontrada;
  return c;
}

CampoPesquisa campoGrupoEntidades(Tdm& dm, QLineEdit* edicao, QLabel* nome) {
  CampoPesquisa c = campoComNome(edicao, nome, Pesquisa::GrupoEmpresas, QStringLiteral("GRUPO"),
                                 QStringLiteral("DESCRICAO"));
  c.verifica = [&dm](const QString& codigo) { return pesquisasdespesa::descricaoGrupo(dm, codigo); };
  return c;
}

namespace {

// A resource code searched in the generic lookup over its table.
CampoPesquisa campoGenerico(QLineEdit* edicao, const QString& tabela, const QString& campoPesquisado,
                            const QString& coluna) {
  CampoPesquisa c;
  c.edicao = edicao;
  c.janela = Pesquisa::Generica;
  // The lookup is told the query over the whole table, the table's name and the column searched.
  c.parametros = {{QStringLiteral("consulta"), QStringLiteral("select * from ") + tabela},
                  {QStringLiteral("TABELA"), tabela},
                  {QStringLiteral("CAMPO"), campoPesquisado}};
  c.destinos = {{edicao, coluna}};
  // An unknown code is erased, so the lookup starts from an empty edit.
  c.apagaDesconhecido = true;
  return c;
}

}  // namespace

CampoPesquisa campoInduso(Tdm& dm, QLineEdit* edicao) {
  CampoPesquisa c = campoGenerico(edicao, QStringLiteral("foninduso"), QStringLiteral("DESCRICAO"),
                                  QStringLiteral("FONINDUSO"));
  c.verifica = [&dm](const QString& codigo) { return semNome(pesquisasdespesa::existeInduso(dm, codigo)); };
  return c;
}

CampoPesquisa campoFonGrupo(Tdm& dm, QLineEdit* edicao) {
  CampoPesquisa c = campoGenerico(edicao, QStringLiteral("fongrupo"), QStringLiteral("FONGRUPODESC"),
                                  QStringLiteral("FONGRUPO"));
  c.verifica = [&dm](const QString& codigo) { return semNome(pesquisasdespesa::existeFonGrupo(dm, codigo)); };
  return c;
}

CampoPesquisa campoFonteStn(Tdm& dm, QLineEdit* edicao) {
  CampoPesquisa c;
  c.edicao = edicao;
  c.janela = Pesquisa::FonteStn;
  c.destinos = {{edicao, QStringLiteral("FONTE_STN")}};
  // formata has already run, and the trimmed code is what gets checked.
  c.verifica = [&dm](const QString& fonte) {
    return semNome(pesquisasdespesa::existeFonteStn(dm, fonte.trimmed()));
  };
  c.formata = pesquisasdespesa::formataFonteStn;
  c.apagaDesconhecido = true;
  c.focoAposBotao = edicao;
  c.focoAposSaida = true;
  return c;
}

CamposVinculo camposVinculo(Tdm& dm, QLineEdit* grupo, QLineEdit* codigo, QLabel* nomeGrupo, QLabel* nomeCodigo) {
  CampoPesquisa c;
  c.janela = Pesquisa::Vinculo;
  c.destinos = {{grupo, QStringLiteral("VINGRUPO")},
                {codigo, QStringLiteral("VINCODIGO")},
                {nomeGrupo, QStringLiteral("VINGRUPONOME")},
                {nomeCodigo, QStringLiteral("VINCODIGONOME")}};
  // Unlike the other fields, a text of blanks is checked as a code.
  c.espacosSaoVazio = false;
  c.focoAposBotao = grupo;
  // Both halves start from one struct, so they share the lookup and all four destinations. A
  // confirmed lookup from either edit fills both codes and both names, and each half then gets its
  // own edit, check and warning.
  CamposVinculo v{c, c};
  v.grupo.edicao = grupo;
  v.grupo.verifica = [&dm](const QString& texto) { return semNome(pesquisasdespesa::existeVinGrupo(dm, texto)); };
  v.grupo.aviso = [](const QString& texto) { return QStringLiteral("Não existem vinculos iniciando com ") + texto; };
  v.codigo.edicao = codigo;
  // The group edit is read when the check runs, so the code is checked against the group currently
  // typed.
  v.codigo.verifica = [&dm, grupo](const QString& texto) {
    return semNome(pesquisasdespesa::existeVinCodigo(dm, grupo->text(), texto));
  };
  v.codigo.aviso = [grupo](const QString& texto) {
    return QStringLiteral("Não existem vinculos iniciando com grupo \"") + grupo->text() +
           QStringLiteral("\" and subgrupo iniciando com \"") + texto + '"';
  };
  return v;
}

}  // namespace controlesfiltro
