#include "relationship/CodigosSiope.h"

#include <algorithm>

#include "platform/dataset/ClientDataSet.h"

namespace {

QString semBrancosFinais(const QVariant& v) {
  QString s = v.toString();
  while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
  return s;
}

}  // namespace

CodigosSiope::CodigosSiope(const ClientDataSet& lista) {
  if (!lista.isActive()) return;
  const int codigo = lista.fieldIndex(QStringLiteral("CODIGO"));
  const int chave = lista.fieldIndex(QStringLiteral("CHAVE"));
  if (codigo < 0 || chave < 0) return;
  entradas_.reserve(lista.records().size());
  for (const DataSetRecord& r : lista.records()) {
    if (r.status == DataSetRecord::Status::Deleted || r.status == DataSetRecord::Status::Discarded) continue;
    entradas_.push_back({semBrancosFinais(r.values[codigo]), r.values[chave].toString().trimmed()});
  }
  // Entries of one code keep the list's own order, as the list's index on CODIGO keeps them.
  std::stable_sort(entradas_.begin(), entradas_.end(),
                   [](const Entrada& a, const Entrada& b) { return a.codigo < b.codigo; });
  proximoNaoTitulo_.assign(entradas_.size() + 1, static_cast<int>(entradas_.size()));
  for (int i = static_cast<int>(entradas_.size()) - 1; i >= 0; --i)
    proximoNaoTitulo_[i] = entradas_[i].chave == QLatin1String("N") ? proximoNaoTitulo_[i + 1] : i;
}

bool CodigosSiope::valido(const QString& codigo) const {
  const QString c = semBrancosFinais(codigo);
  auto it = std::lower_bound(entradas_.begin(), entradas_.end(), c,
                             [](const Entrada& e, const QString& v) { return e.codigo < v; });
  for (; it != entradas_.end() && it->codigo == c; ++it)
    if (it->chave.startsWith(QLatin1Char('#'))) return true;
  return false;
}

QString CodigosSiope::primeiroNaoTitulo(const QString& prefixo) const {
  const auto inicio = std::lower_bound(entradas_.begin(), entradas_.end(), prefixo,
                                       [](const Entrada& e, const QString& v) { return e.codigo < v; });
  const int i = proximoNaoTitulo_[static_cast<size_t>(inicio - entradas_.begin())];
  if (i >= static_cast<int>(entradas_.size())) return {};
  // Entries beginning with the prefix are contiguous from `inicio`; the first one not marked "N" after
  // it either still begins with the prefix or lies past them.
  const QString& codigo = entradas_[static_cast<size_t>(i)].codigo;
  return codigo.startsWith(prefixo) ? codigo : QString();
}
