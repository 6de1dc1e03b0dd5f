#pragma once
// A small municipality's revenue, written by hand: four revenue records of two entities, forecast updates
// and collections around a period (one of them a deduction, which is no collection), and the totals of
// any set of records worked out here from the movements themselves, not by the database's procedure.
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include "TestInstallation.h"
#include "platform/db/Firebird.h"
#include "platform/reportengine/Format.h"

namespace municipio_receita {

struct Ficha {
  int ficha;
  QString codre;
  int empresa;
  double previsao;
  QString vingrupo;
};
struct Movimento {
  int ficha;
  QDate data;
  double valor;
  bool deducao = false;
};

inline const QList<Ficha> kFichas = {
    {1, "1112.01.00.00", 1, 1000, "001"},
    {2, "1112.02.00.00", 1, 2000, "002"},
    {3, "1113.01.00.00", 2, 500, "001"},
    {4, "2421.01.00.00", 1, 3000, "001"},
};
inline const QList<Movimento> kAlteracoes = {{1, {2018, 2, 10}, 200}, {4, {2018, 7, 1}, -300}, {2, {2018, 6, 30}, -150}};
inline const QList<Movimento> kArrecadacoes = {
    {1, {2018, 1, 15}, 100}, {1, {2018, 3, 10}, 50},  {1, {2018, 3, 11}, 20, true}, {2, {2018, 4, 1}, 70},
    {3, {2018, 5, 5}, 30},   {4, {2018, 6, 30}, 400}, {4, {2018, 7, 2}, 999},
};
inline const QDate kInicio(2018, 3, 1), kFim(2018, 6, 30);

struct Totais {
  double inicial = 0, atual = 0, mes = 0, acumulado = 0;
  double saldo() const { return atual - acumulado; }
};

// The totals of the fichas that pass `dentro`, from the movements.
template <typename Filtro>
Totais soma(Filtro dentro) {
  Totais t;
  for (const Ficha& f : kFichas) {
    if (!dentro(f)) continue;
    t.inicial += f.previsao;
    t.atual += f.previsao;
    for (const Movimento& m : kAlteracoes)
      if (m.ficha == f.ficha && m.data <= kFim) t.atual += m.valor;
    for (const Movimento& m : kArrecadacoes) {
      if (m.ficha != f.ficha || m.deducao || m.data > kFim) continue;
      t.acumulado += m.valor;
      if (m.data >= kInicio) t.mes += m.valor;
    }
  }
  return t;
}

inline QString moeda(double v) { return report::formatNumber(v, "#,0.00;-#,0.00"); }
inline QString linhaDeTotais(const Totais& t) {
  return QStringList{moeda(t.inicial), moeda(t.atual), moeda(t.mes), moeda(t.acumulado), moeda(t.saldo())}.join(" | ");
}

// Writes the municipality into the installation's current exercise.
inline void grava(TestInstallation& inst) {
  QSqlDatabase db = inst.openCurrent();
  inst.exec(db, "INSERT INTO TABEMPRESA (EMPRESA, NOME, MNOME, TIPO) VALUES (1, 'PREFEITURA DE TESTE', 'T', '1')");
  inst.exec(db, "INSERT INTO TABEMPRESA (EMPRESA, NOME, MNOME, TIPO) VALUES (2, 'CAMARA DE TESTE', 'T', '2')");
  inst.exec(db, "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('001', 'LIVRE')");
  const QMap<QString, QString> nomes = {{"1", "RECEITAS CORRENTES"}, {"11", "IMPOSTOS"}, {"2", "RECEITAS DE CAPITAL"}};
  for (auto n = nomes.begin(); n != nomes.end(); ++n)
    fb::exec(db, "INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?, ?)", {n.key(), n.value()});
  for (const Ficha& f : kFichas)
    fb::exec(db, "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, TIPO, PREVISAO, VINGRUPO) VALUES (?, ?, ?, 'N', 'OR', ?, ?)",
             {f.ficha, f.codre, f.empresa, f.previsao, f.vingrupo});
  int n = 0;
  for (const Movimento& m : kAlteracoes)
    fb::exec(db, "INSERT INTO RECALT (LANCAMENTO, FICHA, DTLAN, VALOR) VALUES (?, ?, ?, ?)", {++n, m.ficha, m.data, m.valor});
  for (const Movimento& m : kArrecadacoes)
    fb::exec(db, "INSERT INTO RECEIT (LANCAMENTO, FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (?, ?, ?, ?, ?)",
             {++n, m.ficha, m.data, m.valor, m.deducao ? QVariant(m.ficha) : QVariant(QMetaType(QMetaType::Int))});
}

}  // namespace municipio_receita
