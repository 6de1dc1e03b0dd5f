#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/UserInterface.h"

// The small search windows that fill a field of another window with a row of a reference table of the
// exercise database. The caller reads columns of the current row when the user confirms. The windows
// live in data/widgets; the generation window and the comparative reports open them by kind.

enum class Pesquisa {
  Empresa,        // TFrmPesquisaEmpresa: values EMPRESA, NOME
  GrupoEmpresas,  // TFLocalizaEmpGrupo: values GRUPO, DESCRICAO
  Vinculo,        // TFrmPesquisaVinculo: values VINGRUPO, VINCODIGO, VINGRUPONOME, VINCODIGONOME
  Generica,       // Tfrmpesquisa: params "consulta", "TABELA", "CAMPO"; values every column of the row
  FonteStn,       // TFrmFonteSTN: values FONTE_STN, NOME
};
inline constexpr Pesquisa kTiposDePesquisa[] = {Pesquisa::Empresa, Pesquisa::GrupoEmpresas, Pesquisa::Vinculo,
                                          Pesquisa::Generica, Pesquisa::FonteStn};

// The name the lookup's window registers under (its class name).
QString nomeDaJanela(Pesquisa pesquisa);
// Opens the lookup modally; not confirmed when it was cancelled or no window of it is registered.
ui::WindowResult abrePesquisa(Pesquisa pesquisa, const QVariantMap& parametros = {});
// Whether the program has the lookup's window (the command line has none).
bool temPesquisa(Pesquisa pesquisa);

// The values of the current row of a lookup for the fields named (every field when none is named).
QVariantMap valoresDaLinha(const ClientDataSet& dados, const QStringList& campos = {});

// Entities (TFrmPesquisaEmpresa) and entity groups (TFLocalizaEmpGrupo): the whole table, opened on show.
namespace pesquisa_empresa {
QString consulta();
void abre(ClientDataSet& dados, QSqlDatabase db);
}  // namespace pesquisa_empresa

namespace localiza_emp_grupo {
QString consulta();
void abre(ClientDataSet& dados, QSqlDatabase db);
}  // namespace localiza_emp_grupo

// The generic search window (Tfrmpesquisa): the caller's query lists a table; a search text lists the
// rows whose CAMPO begins with the text's first ";"-part and contains every further part.
class PesquisaGenerica {
 public:
  explicit PesquisaGenerica(QSqlDatabase db);

  // The caller's query, already open when the window shows.
  void abre(const QString& consulta);
  // "&Pesquisar": the query becomes the table's rows matching the text (all rows for an empty text),
  // ordered by CAMPO. TABELA and CAMPO must be plain names (AppError otherwise).
  void pesquisa(const QString& texto);
  // The query pesquisa() runs.
  QString montaConsulta(const QString& texto) const;
  // A click on a column title.
  void ordena(const QString& campo);

  QString TABELA;
  QString CAMPO;
  QString MostraCampos = QStringLiteral(" * ");
  ClientDataSet dados;

 private:
  QSqlDatabase db_;
};

// The resource-link lookup (TFrmPesquisaVinculo): a tree of groups and their links.
class PesquisaVinculo {
 public:
  explicit PesquisaVinculo(QSqlDatabase db);

  struct No {
    QString texto;         // VINGRUPO + "   " + VINGRUPONOME
    QStringList filhos;    // VINGRUPO + " " + VINCODIGO + "   " + VINCODIGONOME
  };
  static QString consulta();
  void abre();
  QList<No> arvore() const;
  // A link node was selected: `acima` is the text of the node shown just above it. Moves to its row;
  // false when the texts name no row.
  bool selecionaFilho(const QString& acima, const QString& filho);

  ClientDataSet dados;

 private:
  QSqlDatabase db_;
};

// The STN resource-source lookup (TFrmFonteSTN).
class PesquisaFonteSTN {
 public:
  explicit PesquisaFonteSTN(QSqlDatabase db);

  // The edit mask of the code: "9.999" before 2019, "9.999.9999" from 2019 on.
  static QString mascara(int ano);
  // The code edit's text laid again into its display mask after the user leaves it.
  static QString formataCodigo(const QString& texto, int ano);
  // "&Localizar": the query for the code and description texts as typed.
  static QString montaConsulta(const QString& codigo, const QString& descricao);

  void abre();
  void localiza(const QString& codigo, const QString& descricao);

  ClientDataSet dados;

 private:
  QSqlDatabase db_;
};
