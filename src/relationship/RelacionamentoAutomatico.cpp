/*
 * Proposes SIOPE codes for accounts that have none. CorrelacaoReceita keeps the state's pairs of
 * current and previous revenue codes sorted for prefix lookup. propostaReceita and propostaDespesa
 * shorten a code step by step until the correlation, and then CodigosSiope::primeiroNaoTitulo,
 * find a match. relacionaReceitas and relacionaDespesas hand those proposals to preencheVazios,
 * which writes them through BatchEdit into rows whose CONTA_SIOPE is empty.
 */
#include "relationship/RelacionamentoAutomatico.h"

#include <algorithm>
#include <functional>

#include "data/Funcoes.h"
#include "data/Tdm.h"
#include "platform/dataset/BatchEdit.h"
#include "platform/dataset/ClientDataSet.h"
#include "relationship/CodigosSiope.h"

namespace relacionamento_automatico {
namespace {

// Null, invalid and blank text all count as no code.
bool vazio(const QVariant& v) { return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty(); }

// Orders by current code, then by previous code, so pairs sharing a current code keep a fixed
// order.
bool menor(const QPair<QString, QString>& a, const QPair<QString, QString>& b) {
  return a.first < b.first || (a.first == b.first && a.second < b.second);
}

// Walks the rows once and gives each row without a code the proposal for its code field. A page sorted
// or filtered by CONTA_SIOPE would move rows under the cursor as they change: there the rows are first
// marked by bookmark and changed afterwards.
int preencheVazios(ClientDataSet& linhas, const QString& campoCodigo,
                   const std::function<QString(const QString&)>& proposta) {
  if (!linhas.isActive() || linhas.isEmpty()) return 0;
  const int conta = linhas.fieldIndex(QStringLiteral("CONTA_SIOPE"));
  const int codigo = linhas.fieldIndex(campoCodigo);
  // Rows are edited in place only when neither a filter nor an index naming CONTA_SIOPE, matched
  // in any case, could move or hide the row just changed.
  const bool ordemFixa =
      !linhas.filtered() && !linhas.indexFieldNames().contains(QLatin1String("CONTA_SIOPE"), Qt::CaseInsensitive);
  BatchEdit lote(linhas);
  const auto grava = [&](const QString& c) { lote.editCurrent([&](ClientDataSet& ds) { ds.setValue(conta, c); }); };
  int mudou = 0;
  QList<QPair<qint64, QString>> marcados;
  for (int linha = 0; linha < linhas.recordCount(); ++linha) {
    if (!vazio(linhas.valueAt(linha, conta))) continue;
    // The row's code is trimmed before it is proposed for. An empty proposal leaves the row
    // untouched and uncounted.
    const QString c = proposta(linhas.valueAt(linha, codigo).toString().trimmed());
    if (c.isEmpty()) continue;
    linhas.setRecNo(linha + 1);
    if (ordemFixa) {
      grava(c);
      ++mudou;
    } else {
      marcados.append({linhas.bookmark(), c});
    }
  }
  // This list is empty when rows were edited in place. Otherwise each bookmark is revisited, and a
  // row that can no longer be found is skipped and not counted.
  for (const auto& [marca, c] : marcados) {
    if (!linhas.gotoBookmark(marca)) continue;
    grava(c);
    ++mudou;
  }
  return mudou;
}

}  // namespace

CorrelacaoReceita::CorrelacaoReceita(QList<QPair<QString, QString>> pares) : pares_(pares.begin(), pares.end()) {
  // The sort is what lets anterior find prefixes by binary search.
  std::sort(pares_.begin(), pares_.end(), menor);
}

CorrelacaoReceita CorrelacaoReceita::doEstado(Tdm& dm, const QString& uf) {
  const RowSet linhas = dm.queryPcasp(
      QStringLiteral("select CODRE_ATUAL, CODRE_ANT from correlacao_receita where UF = ?"), {uf.trimmed()});
  QList<QPair<QString, QString>> pares;
  pares.reserve(linhas.rows.size());
  for (const QVariantList& l : linhas.rows) pares.append({l.value(0).toString().trimmed(), l.value(1).toString().trimmed()});
  return CorrelacaoReceita(std::move(pares));
}

QString CorrelacaoReceita::anterior(const QString& prefixo) const {
  const auto it = std::lower_bound(pares_.begin(), pares_.end(), prefixo,
                                   [](const QPair<QString, QString>& p, const QString& v) { return p.first < v; });
  // lower_bound stops at the first current code not less than the prefix, and codes beginning with
  // the prefix sort from there. So prefix "1112" reaches "11125" before any "1113". A miss there
  // means no pair begins with it.
  if (it == pares_.end() || !it->first.startsWith(prefixo)) return {};
  return it->second;
}

QString propostaReceita(const QString& codre, const CorrelacaoReceita& correlacao, const CodigosSiope& lista) {
  QString c = funcoes::TiraPontos(codre);
  const int n = static_cast<int>(c.size());
  const bool intra = c.startsWith(QLatin1Char('7'));
  // For "7112" the search runs on "1112"; a correlated "11125" becomes "71125" below.
  if (intra) c[0] = QLatin1Char('1');
  QString anterior;
  // At most n attempts, one character shorter each time: "1112", "111", "11", "1".
  for (int tentativa = 0; tentativa < n && !c.isEmpty(); ++tentativa) {
    anterior = correlacao.anterior(c);
    if (!anterior.isEmpty()) break;
    c.chop(1);
  }
  if (anterior.isEmpty()) return {};
  if (intra) anterior[0] = QLatin1Char('7');
  // With "71125" the list is asked for "471125", "47112", "4711", "471", then "47". An empty
  // correlated code makes no attempt.
  for (int i = 0; i < anterior.size(); ++i) {
    const QString proposta = lista.primeiroNaoTitulo(QLatin1Char('4') + anterior.left(anterior.size() - i));
    if (!proposta.isEmpty()) return proposta;
  }
  return {};
}

QString propostaDespesa(const QString& catec, const CodigosSiope& lista) {
  const QString c = funcoes::TiraPontos(catec);
  // For "319011" the nine prefixes are "3319011", "331901", "33190", "3319", "331" and "33", then
  // "3" three times once the length runs out.
  for (int i = 0; i <= 8; ++i) {
    const qsizetype tamanho = c.size() - i;
    const QString proposta = lista.primeiroNaoTitulo(QLatin1Char('3') + (tamanho > 0 ? c.left(tamanho) : QString()));
    if (!proposta.isEmpty()) return proposta;
  }
  return {};
}

int relacionaReceitas(ClientDataSet& linhas, const CorrelacaoReceita& correlacao, const CodigosSiope& lista) {
  // The revenue rows' code field is CODRE, and each proposal goes through the state's correlation
  // first.
  return preencheVazios(linhas, QStringLiteral("CODRE"),
                        [&](const QString& codre) { return propostaReceita(codre, correlacao, lista); });
}

int relacionaDespesas(ClientDataSet& linhas, const CodigosSiope& lista) {
  return preencheVazios(linhas, QStringLiteral("CATEC"),
                        [&](const QString& catec) { return propostaDespesa(catec, lista); });
}

}  // namespace relacionamento_automatico
