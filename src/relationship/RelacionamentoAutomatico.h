#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <vector>

class ClientDataSet;
class CodigosSiope;
class Tdm;

// Automatic relating: a SIOPE code proposed for every account of a page that has none, by prefix matching
// against SIOPE's code list; revenue codes first translated to the classification the SIOPE revenue list
// follows through the state's correlation table.
namespace relacionamento_automatico {

// The state's correlation table (TABDEF correlacao_receita), read once per run: for a code prefix, the
// previous-classification code of the first pair (in CODRE_ATUAL order) whose current code begins with it.
class CorrelacaoReceita {
 public:
  // Pairs of (CODRE_ATUAL, CODRE_ANT).
  explicit CorrelacaoReceita(QList<QPair<QString, QString>> pares);
  // The pairs of the state `uf`, the state given to the query as a bound value.
  static CorrelacaoReceita doEstado(Tdm& dm, const QString& uf);

  QString anterior(const QString& prefixo) const;  // empty when no pair begins with it
  int tamanho() const { return static_cast<int>(pares_.size()); }

 private:
  std::vector<QPair<QString, QString>> pares_;  // sorted by current code
};

// The code proposed for one revenue code (CODRE, dots allowed): intra-budget codes (first digit 7) are
// looked up as 1 and searched with 7 restored; the correlation is tried at every shorter prefix, then the
// list at every shorter prefix of the correlated code behind "4". Empty when nothing matched.
QString propostaReceita(const QString& codre, const CorrelacaoReceita& correlacao, const CodigosSiope& lista);

// The code proposed for one expense category (CATEC, dots allowed): nine attempts behind "3", each one
// character shorter, the last ones with an empty prefix (the first entry of the list that is no title).
QString propostaDespesa(const QString& catec, const CodigosSiope& lista);

// Fills CONTA_SIOPE of every row of `linhas` whose code is empty (null or blank) with the proposal for the
// row's code field; rows that have a code are never touched. Each change is an edit posted to the rows'
// change log. Returns the number of rows changed; the cursor goes back to the first row.
int relacionaReceitas(ClientDataSet& linhas, const CorrelacaoReceita& correlacao, const CodigosSiope& lista);
int relacionaDespesas(ClientDataSet& linhas, const CodigosSiope& lista);

}  // namespace relacionamento_automatico
