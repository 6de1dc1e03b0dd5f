#pragma once
#include <QString>
#include <QStringList>

// The grouping choices of the expense comparative report: the display names the twelve lists offer, in
// their order, and the field of the report data each one groups by. The name printed beside a code is
// always the group field followed by "NOME".
namespace agrupamentos {

struct Agrupamento {
  QString nome;   // display name, e.g. "SubFunção"
  QString campo;  // group field, e.g. "SUBFUNCAO"
};

constexpr int kListas = 12;

const QList<Agrupamento>& todos();
QStringList nomes();

// The group field of a display name; empty for any other text (the lists' empty entry).
QString RetornaNomeLogicoCampo(const QString& nome);

// The display name typed on the command line: accents, case and surrounding blanks do not matter
// ("subfuncao" is "SubFunção"). Empty when no choice has that name.
QString nomePorTexto(const QString& texto);

// What list `lista` (0-based) offers when it opens: an empty entry, then every display name that no other
// list shows (`escolhidos` holds the current text of every list).
QStringList opcoesDaLista(const QStringList& escolhidos, int lista);

}  // namespace agrupamentos
