#pragma once
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "data/Pesquisas.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;
class Tdm;

namespace controlesfiltro {

// A filter field of the comparative windows filled from a lookup: the search button beside it opens the
// lookup; leaving the edit checks the code typed, and a code the database does not know opens the
// lookup too. A confirmed lookup copies columns of the chosen row into the edits and labels named.
struct CampoPesquisa {
  // A column of the chosen row and the edit or label it goes to.
  struct Destino {
    QWidget* controle;
    QString coluna;
  };

  QLineEdit* edicao = nullptr;
  QLabel* nome = nullptr;  // the code's name, shown by the check (none for codes shown without one)
  Pesquisa janela = Pesquisa::Empresa;
  QVariantMap parametros;  // what the lookup is told
  QList<Destino> destinos;
  // The name of a known code ("" for codes without a name shown); nothing for an unknown code.
  std::function<std::optional<QString>(const QString& codigo)> verifica;
  // The code laid again into its display form before the check; none: checked as typed.
  std::function<QString(const QString& codigo)> formata;
  // A warning shown before the lookup opens for an unknown code; none: no warning.
  std::function<QString(const QString& codigo)> aviso;
  bool espacosSaoVazio = true;     // a text of blanks is no code (else it is checked)
  bool apagaDesconhecido = false;  // an unknown code leaves the edit (the lookup may put another)
  QString naoEncontrado;           // the name shown when the lookup of an unknown code is cancelled
  QWidget* focoAposBotao = nullptr;  // takes the focus after the button's lookup
  bool focoAposSaida = false;        // the edit takes the focus back after an unknown code's lookup
};

// Opens the field's lookup and copies the chosen row; false when cancelled.
bool abrePesquisa(const CampoPesquisa& campo);
// Leaving the field's edit.
void saiDoCampo(const CampoPesquisa& campo);
// The button opens the field's lookup, then gives the focus as the field says.
void ligaBotao(QToolButton* botao, const CampoPesquisa& campo);

// The lookup fields, as the expense window has them; the revenue window changes what it does otherwise.
CampoPesquisa campoEntidade(Tdm& dm, QLineEdit* edicao, QLabel* nome);
CampoPesquisa campoGrupoEntidades(Tdm& dm, QLineEdit* edicao, QLabel* nome);
CampoPesquisa campoInduso(Tdm& dm, QLineEdit* edicao);
CampoPesquisa campoFonGrupo(Tdm& dm, QLineEdit* edicao);
CampoPesquisa campoFonteStn(Tdm& dm, QLineEdit* edicao);
// The link's group and code edits share one lookup, which fills both codes and their names.
struct CamposVinculo {
  CampoPesquisa grupo, codigo;
};
CamposVinculo camposVinculo(Tdm& dm, QLineEdit* grupo, QLineEdit* codigo, QLabel* nomeGrupo, QLabel* nomeCodigo);

}  // namespace controlesfiltro
