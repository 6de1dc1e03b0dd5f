#pragma once
#include <QDate>
#include <QObject>
#include <QList>
#include <QString>

class Tdm;

// Small routines shared by the windows: SQL conditions for search fields, entity groups and check lists,
// text helpers and the version text.
namespace funcoes {

// The longest search text a lookup takes: far above any name or code the suite stores, and far below the
// engine's limit for a literal or a parameter (64 KB, which it refuses in English).
constexpr int kMaxTextoPesquisa = 1000;
// Refuses a longer search text with AppError, before any SQL is made of it.
void verificaTextoPesquisa(const QString& texto);

// " (Upper(C) like 'ABC%')" for the first ";"-separated part of the search text, "... like '%DEF%'" for
// every further one, joined with " AND ". Quotes typed in the text are doubled; a text over
// kMaxTextoPesquisa characters is refused.
QString MontaFiltroLike(const QString& coluna, const QString& texto);

// "(X.EMPRESA=1 OR X.EMPRESA=2)" for the entities of group `grupo` (TABEMPREL); empty without entities.
// A group code that is not an integer is refused with AppError before any SQL runs.
QString MontaFiltroGrupo(Tdm& dm, const QString& prefixo, const QString& grupo);

struct ItemMarcado {
  QString texto;
  bool marcado = false;
};
// "(  C = 'a' or   C IS NULL)" for the checked items, in list order; empty when nothing is checked.
QString MontaFiltroLista(const QList<ItemMarcado>& lista, const QString& coluna);

QString TiraPontos(const QString& texto);
QString TrocaEspacos(const QString& texto);
QString CompletaZeros(const QString& texto, int tamanho);

// Why a report's period is refused: it ends before it starts. Empty when the end is the start or later.
QString recusaPeriodo(const QDate& inicio, const QDate& fim);

// The program's four-part version, e.g. "8.1.0.0".
QString VersaoPrograma();
// Gives a window the program's version text as its caption (the window's "windowTitle" property).
void CaptionForm(QObject* window);

}  // namespace funcoes
