// The revenue comparative over a small hand-made municipality: the printed group headers carry the totals
// worked out here from the movements themselves, not from the database's procedure.
#include <gtest/gtest.h>

#include <QDate>
#include <QMap>

#include "TestInstallation.h"
#include "data/Tdm.h"
#include "platform/db/Firebird.h"
#include "platform/report/Format.h"
#include "platform/report/Print.h"
#include "platform/ui/UserInterface.h"
#include "reports/ComparativoReceita.h"

using namespace relatorios;

namespace {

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

const QList<Ficha> kFichas = {
    {1, "1112.01.00.00", 1, 1000, "001"},
    {2, "1112.02.00.00", 1, 2000, "002"},
    {3, "1113.01.00.00", 2, 500, "001"},
    {4, "2421.01.00.00", 1, 3000, "001"},
};
const QList<Movimento> kAlteracoes = {{1, {2018, 2, 10}, 200}, {4, {2018, 7, 1}, -300}, {2, {2018, 6, 30}, -150}};
const QList<Movimento> kArrecadacoes = {
    {1, {2018, 1, 15}, 100}, {1, {2018, 3, 10}, 50},  {1, {2018, 3, 11}, 20, true}, {2, {2018, 4, 1}, 70},
    {3, {2018, 5, 5}, 30},   {4, {2018, 6, 30}, 400}, {4, {2018, 7, 2}, 999},
};
const QDate kInicio(2018, 3, 1), kFim(2018, 6, 30);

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

QString moeda(double v) { return report::formatNumber(v, "#,0.00;-#,0.00"); }
QString linhaDeTotais(const Totais& t) {
  return QStringList{moeda(t.inicial), moeda(t.atual), moeda(t.mes), moeda(t.acumulado), moeda(t.saldo())}.join(" | ");
}

class Receita : public ::testing::Test {
 protected:
  void SetUp() override {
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
    report::setScreenDevice([this](report::Report&, const report::Document& d) { impresso = d.textLines(); });
    Tdm::setNivelReceita(7);
  }
  void TearDown() override { report::setScreenDevice({}); }

  EscolhasReceita escolhas(const QStringList& itens) {
    EscolhasReceita e;
    e.dataInicial = "01/03/2018";
    e.dataFinal = "30/06/2018";
    for (const QString& item : itensNivelReceita()) e.niveis << itens.contains(item);
    return e;
  }
  // The printed line that begins with these texts ("code | name"), without its leading ficha number.
  QString linha(const QString& inicio) const {
    for (const QString& l : impresso)
      if (l.startsWith(inicio + " | ")) return l;
    return {};
  }

  TestInstallation inst;
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta{&tela};
  Tdm dm;
  ComparativoReceita receita{dm};
  QStringList impresso;
};

TEST_F(Receita, FirstLevelHeadersAndTheGrandTotal) {
  ASSERT_EQ(receita.Imprimir(escolhas({"N1"})), Recusa::Nenhuma);
  EXPECT_EQ(linha("1 | RECEITAS CORRENTES"),
            "1 | RECEITAS CORRENTES | " + linhaDeTotais(soma([](const Ficha& f) { return f.codre.startsWith('1'); })));
  EXPECT_EQ(linha("2 | RECEITAS DE CAPITAL"),
            "2 | RECEITAS DE CAPITAL | " + linhaDeTotais(soma([](const Ficha& f) { return f.codre.startsWith('2'); })));
  EXPECT_EQ(linha("TOTAL"), "TOTAL | " + linhaDeTotais(soma([](const Ficha&) { return true; })));
  EXPECT_TRUE(impresso.contains("COMPARATIVO DA RECEITA PREVISTA/ARRECADADA"));
  EXPECT_TRUE(impresso.contains("DE 01/03/2018 ATÉ 30/06/2018"));
  EXPECT_EQ(tela.waits, QStringList({"Calculando relatório. Aguarde..."}));
}

TEST_F(Receita, EntityHeadersCarryTheWholeEntityAndLevelsInside) {
  ASSERT_EQ(receita.Imprimir(escolhas({"ENTIDADE", "N1", "N2"})), Recusa::Nenhuma);
  const int i1 = impresso.indexOf(linha("1 | PREFEITURA DE TESTE"));
  const int i2 = impresso.indexOf(linha("2 | CAMARA DE TESTE"));
  ASSERT_GE(i1, 0);
  ASSERT_GT(i2, i1);
  EXPECT_EQ(impresso[i1], "1 | PREFEITURA DE TESTE | " + linhaDeTotais(soma([](const Ficha& f) { return f.empresa == 1; })));
  EXPECT_EQ(impresso[i2], "2 | CAMARA DE TESTE | " + linhaDeTotais(soma([](const Ficha& f) { return f.empresa == 2; })));
  // Inside entity 1: first-level "1" holds fichas 1 and 2, then "11" the same two.
  EXPECT_EQ(impresso[i1 + 1],
            "1 | RECEITAS CORRENTES | " + linhaDeTotais(soma([](const Ficha& f) { return f.ficha <= 2; })));
  EXPECT_EQ(impresso[i1 + 2], "11 | IMPOSTOS | " + linhaDeTotais(soma([](const Ficha& f) { return f.ficha <= 2; })));
}

TEST_F(Receita, TheLastLevelShowsTheFichaAndHeadsTheColumn) {
  QStringList todos;
  for (int k = 1; k <= 7; ++k) todos << QString("N%1").arg(k);
  ASSERT_EQ(receita.Imprimir(escolhas(todos)), Recusa::Nenhuma);
  EXPECT_TRUE(impresso.filter(QRegularExpression("^FICHA  CODIGO \\|")).size() > 0) << impresso.join("\n").toStdString();
  EXPECT_EQ(linha("3 | 1113.01.00.00"),
            "3 | 1113.01.00.00 | " + linhaDeTotais(soma([](const Ficha& f) { return f.ficha == 3; })));

  // Levels above the count sort and break but print no header; a shown level below it heads "CODIGO".
  Tdm::setNivelReceita(3);
  ASSERT_EQ(receita.Imprimir(escolhas({"N1", "N2", "N5"})), Recusa::Nenhuma);
  EXPECT_TRUE(linha("1112.01").isEmpty());
  EXPECT_FALSE(linha("11 | IMPOSTOS").isEmpty());
  EXPECT_TRUE(impresso.filter(QRegularExpression("^       CODIGO \\|")).size() > 0);
}

TEST_F(Receita, OneEntityAndFiltersNarrowTheRows) {
  EscolhasReceita e = escolhas({"N1"});
  e.escopo = Escopo::Entidade;
  e.empresa = "2";
  ASSERT_EQ(receita.Imprimir(e), Recusa::Nenhuma);
  EXPECT_EQ(linha("TOTAL"), "TOTAL | " + linhaDeTotais(soma([](const Ficha& f) { return f.empresa == 2; })));
  EXPECT_TRUE(impresso.contains("CAMARA DE TESTE"));

  e = escolhas({"N1"});
  e.vingrupo = "001";
  e.categoria = "1   .  .  .  ";
  e.categoriaVazia = "    .  .  .  ";
  ASSERT_EQ(receita.Imprimir(e), Recusa::Nenhuma);
  EXPECT_EQ(linha("TOTAL"),
            "TOTAL | " + linhaDeTotais(soma([](const Ficha& f) { return f.vingrupo == "001" && f.codre.startsWith('1'); })));

  // A quote typed into a filter is a value, never SQL.
  e.vingrupo = "0' OR '1'='1";
  ASSERT_EQ(receita.Imprimir(e), Recusa::Nenhuma);
  EXPECT_TRUE(linha("1 | RECEITAS CORRENTES").isEmpty());
}

TEST_F(Receita, RefusalsSayWhatIsMissing) {
  struct Caso {
    std::function<void(EscolhasReceita&)> muda;
    Recusa recusa;
    const char* mensagem;
  };
  const QList<Caso> casos = {
      {[](EscolhasReceita& e) { e.escopo = Escopo::Entidade; }, Recusa::Empresa, "Empresa deve ser informada!"},
      {[](EscolhasReceita& e) { e.escopo = Escopo::Entidade; e.empresa = "1 OR 1=1"; }, Recusa::Empresa,
       "Código de entidade inválido: 1 OR 1=1"},
      {[](EscolhasReceita& e) { e.dataInicial = "  /  /    "; }, Recusa::DataInicial, "Especifique a data inicial!"},
      {[](EscolhasReceita& e) { e.dataFinal = ""; }, Recusa::DataFinal, "Especifique a data final!"},
      {[](EscolhasReceita& e) { e.niveis.fill(false); }, Recusa::Niveis, "Especifique pelo menos um totalizador!"},
  };
  for (const Caso& c : casos) {
    EscolhasReceita e = escolhas({"N1"});
    c.muda(e);
    tela.messages.clear();
    EXPECT_EQ(receita.Imprimir(e), c.recusa) << c.mensagem;
    ASSERT_EQ(tela.messages.size(), 1) << c.mensagem;
    EXPECT_EQ(tela.messages[0].text, QString::fromUtf8(c.mensagem));
  }
  EXPECT_TRUE(impresso.isEmpty());
  EscolhasReceita e = escolhas({"N1"});
  e.dataFinal = "31/02/2018";
  EXPECT_THROW(receita.Imprimir(e), AppError);
  EXPECT_TRUE(impresso.isEmpty());
}

TEST_F(Receita, SignatoriesAreOfferedToLayouts) {
  inst.exec(inst.openCurrent(), "UPDATE TABEMPRESA SET NOME_TESOU = 'ANA TESOUREIRA', CARGO_TESOU = 'TESOUREIRA' WHERE EMPRESA = 2");
  EscolhasReceita e = escolhas({"N1"});
  e.escopo = Escopo::Entidade;
  e.empresa = "2";
  receita.Imprimir(e);
  const report::Pipeline* cargos = receita.relatorio2().pipeline("PipeCargos");
  ASSERT_NE(cargos, nullptr);
  EXPECT_EQ(cargos->rowCount(), 1);
  EXPECT_EQ(cargos->value(0, "NOME_TESOUREIRO").toString(), QString("ANA TESOUREIRA"));
  EXPECT_EQ(cargos->value(0, "CARGO_TESOUREIRO").toString(), QString("TESOUREIRA"));
}

}  // namespace
