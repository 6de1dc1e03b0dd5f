#pragma once
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <functional>
#include <map>
#include <set>

#include "Comparativo.h"
#include "data/Tdm.h"
#include "platform/db/Firebird.h"
#include "platform/reportengine/Layout.h"
#include "platform/reportengine/Render.h"
#include "platform/ui/UserInterface.h"
#include "reports/RelatorioDespesa.h"
#include "TestInstallation.h"
#include "reports/AgrupamentosDespesa.h"
#include "reports/FiltroDespesa.h"

// Checking a printed expense report against the fixture's movements.
namespace conferencia {

using filtrodespesa::Opcoes;

inline const QDate kInicio(2018, 2, 1), kFim(2018, 2, 28);

inline Opcoes opcoes(const QStringList& agrupamentos) {
  Opcoes o;
  o.dataInicial = "01/02/2018";
  o.dataFinal = "28/02/2018";
  o.agrupamentos = agrupamentos;
  return o;
}

inline QVariant reservaGravada(Tdm& dm) {
  QSqlQuery q = fb::exec(dm.Conexao(), "SELECT RD_DESPESANIVEL FROM CADCLI");
  q.next();
  return q.value(0);
}

// What the report must print: the nine amounts of every group, keyed by the path of codes that leads to
// it ("1/12/361" for entity 1, function 12, sub-function 361), worked out from the fixture's movements.
struct Esperado {
  std::map<QString, comparativo::Valores> grupos;
  comparativo::Valores total{};
};

inline Esperado esperado(const Opcoes& o, const std::function<bool(const comparativo::Ficha&)>& entra = {}) {
  QStringList campos;
  for (const QString& a : o.agrupamentos)
    if (!a.isEmpty()) campos << agrupamentos::RetornaNomeLogicoCampo(a);
  if (o.fichas) campos << "FICHA";
  Esperado e;
  for (const comparativo::Ficha& f : comparativo::fichas()) {
    if (entra && !entra(f)) continue;
    const comparativo::Valores v = comparativo::valores(f, kInicio, kFim, o.reserva, o.processado);
    QStringList caminho;
    for (const QString& c : campos) {
      caminho << f.campo(c);
      for (int k = 0; k < 9; ++k) e.grupos[caminho.join('/')][k] += v[k];
    }
    for (int k = 0; k < 9; ++k) e.total[k] += v[k];
  }
  return e;
}

inline constexpr double kMargem = 6.35;

// Reads the printed group headers back: the caption cell names the level, the code cell the group, and the
// nine amounts are the numbers of the line, left to right. Every header must carry the totals worked out
// independently, and every expected group must have printed exactly once.
inline void confere(const report::RecordingBackend& rec, const Opcoes& o, const Esperado& e) {
  QStringList niveis;
  for (const QString& a : o.agrupamentos)
    if (!a.isEmpty()) niveis << a;
  if (o.fichas) niveis << "FICHA";
  QStringList caminho;
  std::set<QString> vistos;
  bool total = false;
  for (const auto& linha : rec.lines()) {
    QString legenda, codigo;
    std::vector<std::pair<double, double>> numeros;  // x, value
    for (const auto& entrada : linha.entries) {
      if (entrada.kind != report::ItemKind::Text) continue;
      if (std::abs(entrada.rect.left() - kMargem) < 0.1) legenda = entrada.text;
      else if (std::abs(entrada.rect.left() - (kMargem + 15.5)) < 0.1) codigo = entrada.text;
      else if (entrada.numeric) numeros.emplace_back(entrada.rect.left(), entrada.number);
    }
    std::sort(numeros.begin(), numeros.end());
    if (legenda == "TOTAL") {
      ASSERT_EQ(numeros.size(), 9u);
      for (int k = 0; k < 9; ++k) EXPECT_NEAR(numeros[k].second, e.total[k], 0.005) << "TOTAL coluna " << k;
      total = true;
      continue;
    }
    const int nivel = int(niveis.indexOf(legenda));
    if (nivel < 0) continue;
    ASSERT_LE(nivel, caminho.size()) << legenda.toStdString();
    caminho = caminho.mid(0, nivel);
    caminho << codigo;
    const QString chave = caminho.join('/');
    ASSERT_TRUE(e.grupos.count(chave)) << "grupo inesperado " << chave.toStdString();
    EXPECT_TRUE(vistos.insert(chave).second) << "grupo impresso duas vezes " << chave.toStdString();
    ASSERT_EQ(numeros.size(), 9u) << chave.toStdString();
    for (int k = 0; k < 9; ++k)
      EXPECT_NEAR(numeros[k].second, e.grupos.at(chave)[k], 0.005) << chave.toStdString() << " coluna " << k;
  }
  EXPECT_EQ(vistos.size(), e.grupos.size());
  EXPECT_TRUE(total);
}

// The report prepared from the options and laid out; what it printed.
inline report::RecordingBackend imprimeGravando(TRelatorioDespesa& t, const Opcoes& o) {
  EXPECT_TRUE(t.prepara(o));
  report::RecordingBackend rec;
  report::render(report::layout(t.Relatorio()), rec);
  t.fecha();
  return rec;
}

// Suites that only read share one installation.
class SoLeitura : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    inst_ = new TestInstallation;
    comparativo::cria(*inst_);
  }
  static void TearDownTestSuite() {
    delete inst_;
    inst_ = nullptr;
  }
  report::RecordingBackend imprime(TRelatorioDespesa& t, const Opcoes& o) { return imprimeGravando(t, o); }
  inline static TestInstallation* inst_ = nullptr;
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta{&tela};
};

}  // namespace conferencia
