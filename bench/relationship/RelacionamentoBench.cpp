// Automatic relating of 5,000 revenue and 5,000 expense rows against full-size SIOPE code lists
// (about 6,000 entries each), measured side by side in one run against one pass of the same prefix
// attempts answered by a binary search over a plain sorted list of codes. Prints rows per second and the
// ratio (the goal is at most 2).
//
//   bench_relacionamento [rows] [entries]      (default 5000 6000)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "data/Funcoes.h"
#include "platform/dataset/ClientDataSet.h"
#include "relationship/CodigosSiope.h"
#include "relationship/RelacionamentoAutomatico.h"

namespace {

using relacionamento_automatico::CorrelacaoReceita;

quint32 g_seed = 20181231;
int aleatorio(int n) {
  g_seed = g_seed * 1103515245u + 12345u;
  return int((g_seed >> 8) % quint32(n));
}
QString digitos(int n) {
  QString s;
  for (int i = 0; i < n; ++i) s += QChar('0' + aleatorio(10));
  return s;
}

// A code list of `n` entries behind `letra`: one title in five, the rest relatable.
void lista(ClientDataSet& ds, QChar letra, int n) {
  ds.setFieldDefs({{"TIPO", FieldType::String, 30}, {"CODIGO", FieldType::String, 30},
                   {"DESCRICAO", FieldType::String, 255}, {"CHAVE", FieldType::String, 30}, {"TAG", FieldType::String, 30}});
  ds.createDataSet();
  ds.setLogChanges(false);
  for (int i = 0; i < n; ++i)
    ds.appendRecord({"A", letra + digitos(10), "CONTA", i % 5 == 0 ? QString("N") : "#" + QString::number(i)});
}

// Rows of a page: CONTA_SIOPE empty, the code dotted as the suite writes it.
void linhas(ClientDataSet& ds, const QString& campo, int n, const std::function<QString()>& codigo) {
  ds.setFieldDefs({{"CONTA_SIOPE", FieldType::String, 25}, {campo, FieldType::String, 25}});
  ds.createDataSet();
  for (int i = 0; i < n; ++i) ds.appendRecord({QVariant(), codigo()});
  ds.mergeChangeLog();
}

double ms(const std::function<void()>& trabalho) {
  QElapsedTimer t;
  t.start();
  trabalho();
  return t.nsecsElapsed() / 1e6;
}

// The baseline: the same prefix attempts, each a binary search over sorted codes and a walk to the first
// entry that is no title, the answers kept in a plain vector.
struct Ordenada {
  std::vector<std::pair<QString, bool>> entradas;  // code, title
  explicit Ordenada(const ClientDataSet& ds) {
    for (int r = 0; r < ds.recordCount(); ++r)
      entradas.push_back({ds.valueAt(r, 1).toString(), ds.valueAt(r, 3).toString() == "N"});
    std::sort(entradas.begin(), entradas.end());
  }
  QString primeiro(const QString& prefixo) const {
    auto it = std::lower_bound(entradas.begin(), entradas.end(), std::pair<QString, bool>(prefixo, false));
    for (; it != entradas.end() && it->first.startsWith(prefixo); ++it)
      if (!it->second) return it->first;
    return {};
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int n = argc > 1 ? QString(argv[1]).toInt() : 5000;
  const int entradas = argc > 2 ? QString(argv[2]).toInt() : 6000;

  ClientDataSet listaReceita, listaDespesa;
  lista(listaReceita, '4', entradas);
  lista(listaDespesa, '3', entradas);
  QList<QPair<QString, QString>> pares;
  for (int i = 0; i < entradas; ++i) pares.append({"1" + digitos(7), "1" + digitos(9)});
  const auto codre = [] { const QString d = "1" + digitos(7); return d.left(4) + "." + d.mid(4, 2) + "." + d.mid(6, 1) + "." + d.mid(7, 1); };
  const auto catec = [] { const QString d = digitos(8); return d.left(1) + "." + d.mid(1, 1) + "." + d.mid(2, 2) + "." + d.mid(4, 2) + "." + d.mid(6, 2); };
  ClientDataSet receitas, despesas;
  linhas(receitas, "CODRE", n, codre);
  linhas(despesas, "CATEC", n, catec);

  // The automatic relating as the editor runs it, index building included.
  int relacionadas = 0;
  const double automatico = ms([&] {
    const CodigosSiope codigosReceita(listaReceita);
    const CodigosSiope codigosDespesa(listaDespesa);
    const CorrelacaoReceita correlacao(pares);
    relacionadas += relacionamento_automatico::relacionaReceitas(receitas, correlacao, codigosReceita);
    relacionadas += relacionamento_automatico::relacionaDespesas(despesas, codigosDespesa);
  });

  // One pass of the same attempts over sorted lists.
  int base = 0;
  const double umaPassada = ms([&] {
    const Ordenada r(listaReceita), d(listaDespesa);
    std::vector<std::pair<QString, QString>> corr(pares.begin(), pares.end());
    std::sort(corr.begin(), corr.end());
    std::vector<QString> respostas;
    respostas.reserve(2 * n);
    for (int i = 0; i < n; ++i) {
      QString c = funcoes::TiraPontos(receitas.valueAt(i, 1).toString());
      QString anterior;
      for (; !c.isEmpty() && anterior.isEmpty(); c.chop(1)) {
        auto it = std::lower_bound(corr.begin(), corr.end(), std::pair<QString, QString>(c, QString()));
        if (it != corr.end() && it->first.startsWith(c)) anterior = it->second;
      }
      QString proposta;
      for (int k = 0; k < anterior.size() && proposta.isEmpty(); ++k) proposta = r.primeiro("4" + anterior.left(anterior.size() - k));
      respostas.push_back(proposta);
    }
    for (int i = 0; i < n; ++i) {
      const QString c = funcoes::TiraPontos(despesas.valueAt(i, 1).toString());
      QString proposta;
      for (int k = 0; k <= 8 && proposta.isEmpty(); ++k) proposta = d.primeiro("3" + c.left(std::max<qsizetype>(0, c.size() - k)));
      respostas.push_back(proposta);
    }
    for (const QString& p : respostas) base += p.isEmpty() ? 0 : 1;
  });

  std::printf("linhas: %d receitas + %d despesas; listas: %d entradas cada; correlação: %d pares\n", n, n, entradas,
              entradas);
  std::printf("relacionamento automático:      %8.1f ms  %10.0f linhas/s  (%d relacionadas)\n", automatico,
              2 * n / (automatico / 1000), relacionadas);
  std::printf("uma passada sobre listas ordenadas: %8.1f ms  %10.0f linhas/s  (%d propostas)\n", umaPassada,
              2 * n / (umaPassada / 1000), base);
  std::printf("razão: %.2f (meta: até 2)\n", automatico / umaPassada);
  return relacionadas == base ? 0 : 1;
}
