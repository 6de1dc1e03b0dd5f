#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/UserInterface.h"

// The parameter choices the generator reads when it sums the education expenses: the resource-link
// groups paid with linked resources (CADCLI.SIOPE_VINCULO), the entity's own resource sources
// (FONCODIGO.VINCULADO) and the creche / pré-escola marks of the early-childhood records
// (DESDIS.EDCRECHE, EDPREESCOLA).

// The windows of the choices (generator/widgets), opened by kind by the generator's checks, the main
// window's menus and the expense comparative.
enum class Parametro {
  Vinculos,          // TFrmVinculo: confirmed when the user saved
  Recursos,          // TfrmRecursos: confirmed when the user saved
  EducacaoInfantil,  // TfrmEDInfantil: confirmed when the marks were saved on leaving
};
inline constexpr Parametro kTiposDeParametro[] = {Parametro::Vinculos, Parametro::Recursos, Parametro::EducacaoInfantil};

// The name the choice's window registers under (its class name).
QString nomeDaJanela(Parametro parametro);
// Opens the choice's window modally; not confirmed when nothing was saved or no window of it is registered.
ui::WindowResult abreParametro(Parametro parametro);
// Whether the program has the choice's window (the command line has none).
bool temParametro(Parametro parametro);

struct ItemSelecao {
  QString texto;
  bool marcado = false;
};

// Resource-link groups (TFrmVinculo). The stored value is the 3-character groups chosen, concatenated
// in list order; writes take effect at once.
class SelecaoVinculos {
 public:
  explicit SelecaoVinculos(QSqlDatabase db) : db_(db) {}

  // Every group used by a revenue record, "VINGRUPO - VINGRUPONOME", ticked when stored.
  void carrega();
  // Stores the ticked groups; nothing ticked keeps the stored value as it was.
  void salva();
  // Clears the stored value (NULL) and unticks every item.
  void apaga();
  // The value "&Salvar" stores: the first 3 characters of every ticked item.
  QString valorMarcado() const;

  QList<ItemSelecao> itens;

 private:
  QSqlDatabase db_;
};

// Own resource sources (TfrmRecursos): every source used by a function-12 record; ticked = own
// resource ("N"), unticked = "S".
class SelecaoRecursos {
 public:
  explicit SelecaoRecursos(QSqlDatabase db) : db_(db) {}

  void carrega();
  // Writes every listed source, in list order.
  void salva();

  QList<ItemSelecao> itens;
  int tamFon = 0;  // length of the resource codes

 private:
  QSqlDatabase db_;
};

// Budget records of sub-function 365 (TfrmEDInfantil): each is creche or pré-escola. The marks stay
// pending in Q_FICHA until confirma().
class FichasEducacaoInfantil {
 public:
  explicit FichasEducacaoInfantil(QSqlDatabase db);

  static QString consulta();

  void abre();
  // A click in the "Creche" or "Pré-Escola" cell of the current record.
  void clicaCreche();
  void clicaPreEscola();
  // Saves the pending marks in one transaction: true when every record was written (the records are
  // read again); false when one was refused (rolled back, marks still pending).
  bool confirma();
  bool temPendencias() const { return Q_FICHA.changeCount() > 0; }

  // The picture of a mark cell of a visible row: 0 both marks empty, 2 the value is "S", 1 otherwise.
  int figura(int linha, const QString& campo) const;

  ClientDataSet Q_FICHA;

 private:
  void alterna(const QString& campo, const QString& outro);
  QSqlDatabase db_;
};
