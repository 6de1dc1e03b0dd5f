/*
 * Runs the checks that come before a generation and returns what each one finds, without acting on
 * it. Window checks read the window through TTela and return refusals, each with the control to
 * focus. Database checks run Statements queries through Tdm::queryExercise and return record
 * lists, chosen sources, link groups or the SIAPC value. relacionamentos fixes the order of the
 * relationship checks, and mensagem, contagem and registros map each entry to its message, its
 * count query and its records query. No function keeps state between calls.
 */
#include "generator/Checagens.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>

#include "data/Configuracao.h"
#include "data/Entidade.h"
#include "data/Tdm.h"
#include "generator/Statements.h"
#include "generator/TTela.h"
#include "platform/db/Firebird.h"
#include "platform/os/OutputGuard.h"

namespace checagens {
namespace {

// A value counts as filled only when it is non-null and not blank after trimming, so a SIOPE_ID
// made only of spaces counts as missing.
bool preenchido(const QVariant& v) { return !v.isNull() && !v.toString().trimmed().isEmpty(); }

}  // namespace

// Gathers every refusal instead of stopping at the first one, so a missing bimester and a wrong
// exercise can both be reported from a single call.
QList<RecusaDeEntrada> entradas(const Tdm& dm, const TTela& tela, bool comArquivo) {
  QList<RecusaDeEntrada> recusas;
  // PEGA_INDEX gives -1 when no bimester is chosen. Indices 0 to 5 are the six bimesters, so an
  // index of 6 or more is refused by the limit check below.
  const int indice = tela.PEGA_INDEX(QStringLiteral("cboReferencia"));
  const QString bimestre = QStringLiteral("cboReferencia");
  if (indice == -1) recusas.append({QStringLiteral("Escolha o Bimestre de Referência !"), ui::Icon::Warning, bimestre});
  // Every exercise other than 2018 is refused, and the refusal names the exercise found.
  if (dm.exercise() != QLatin1String("2018"))
    recusas.append({"Não Disponivel para o Exercício " + dm.exercise() + " !", ui::Icon::Warning, bimestre});
  if (indice > 5)
    recusas.append(
        {QStringLiteral("Disponível Somente até o Sexto Bimestre para o SIOPE 2018 !"), ui::Icon::Warning, bimestre});

  if (comArquivo) {
    const QString caminho = config::nativePath(tela.PEGA_TEXTO(QStringLiteral("edCaminho")));
    // The folder is the path up to and including its last '/': "/a/b/siope.csv" gives "/a/b/". A
    // path with no '/' gives lastIndexOf -1, so left(0) is empty and the path is refused.
    const QString pasta = caminho.left(caminho.lastIndexOf('/') + 1);
    // The output guard is consulted only when the folder exists, so the path field gets at most
    // one refusal.
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
      recusas.append({QStringLiteral("Escolha um Diretório Válido para Salvar o Arquivo !"), ui::Icon::Information,
                      QStringLiteral("edCaminho")});
    else if (const QString r = os::outputRefusal(caminho); !r.isEmpty())
      recusas.append({r, ui::Icon::Warning, QStringLiteral("edCaminho")});
  }
  // The entity check runs whether or not the file is checked. An empty text from entidade::recusa
  // means the entity is accepted.
  if (const QString r = entidade::recusa(dm, tela.PEGA_TEXTO(QStringLiteral("edEmpresa")).trimmed()); !r.isEmpty())
    recusas.append({r, ui::Icon::Warning, QStringLiteral("edEmpresa")});
  return recusas;
}

// Keeps only the rows whose SIOPE_ID is blank. The query's columns are left as they are, so the
// caller can show the rows as they came back.
RowSet fichas366SemCampo(const Tdm& dm) {
  RowSet r = dm.queryExercise(statements::unrelatedSubfunctions366());
  const int coluna = r.fieldIndex(QStringLiteral("SIOPE_ID"));
  QList<QVariantList> sem;
  for (const QVariantList& row : r.rows)
    if (!preenchido(row.value(coluna))) sem << row;
  r.rows = sem;
  return r;
}

QStringList fichas365SemMarca(const Tdm& dm, const Periodo& periodo, std::optional<qint64> entidade) {
  // The amounts come from the expense procedure over the whole period: asked only when there is a record.
  const RowSet quantas = dm.queryExercise(statements::infantEducationUnmarked(entidade));
  // Without a row, or with a count of zero, the function returns an empty list without running the
  // amount query.
  if (quantas.isEmpty() || quantas.rows.first().value(0).toInt() == 0) return {};
  const QString formato = QStringLiteral("dd/MM/yyyy");
  // The amount query takes the period's start and end dates, parsed from their dd/MM/yyyy text.
  const RowSet r = dm.queryExercise(statements::infantEducationUnmarkedAmounts(entidade),
                                        {QDate::fromString(periodo.DTI, formato), QDate::fromString(periodo.DTF, formato)});
  const QLocale local = QLocale::system();
  // Each amount is written with two decimals in the system locale, so 1234.5 becomes "1.234,50"
  // under a Brazilian locale.
  const auto valor = [&](int linha, const char* campo) {
    return local.toString(r.value(linha, QString::fromLatin1(campo)).toDouble(), 'f', 2);
  };
  QStringList fichas;
  for (int i = 0; i < r.rows.size(); ++i)
    fichas << "Ficha " + r.value(i, QStringLiteral("FICHA")).toString().trimmed() + " - " +
                  r.value(i, QStringLiteral("CFPRO")).toString().trimmed() + " - Tipo " +
                  r.value(i, QStringLiteral("TIPO")).toString().trimmed() + " - Dotação atualizada " +
                  valor(i, "DOT_ATUAL") + " - Empenhado " + valor(i, "EMPENHADO") + " - Liquidado " +
                  valor(i, "LIQUIDADO") + " - Pago " + valor(i, "PAGO");
  return fichas;
}

// Keeps the FONCODIGO of each row whose VINCULADO is "N" after trimming. The code itself is
// returned untrimmed.
QStringList recursosProprios(const Tdm& dm) {
  const RowSet r = dm.queryExercise(statements::sourcesOfEducation());
  QStringList proprios;
  for (int i = 0; i < r.rows.size(); ++i)
    if (r.value(i, QStringLiteral("VINCULADO")).toString().trimmed() == QLatin1String("N"))
      proprios << r.value(i, QStringLiteral("FONCODIGO")).toString();
  return proprios;
}

QStringList gruposVinculados(const Tdm& dm) {
  const RowSet r = dm.queryExercise(statements::linkSelection());
  // The chosen link groups, three characters each, one after the other.
  const QString vinculos = r.isEmpty() ? QString() : r.rows.first().value(0).toString();
  QStringList grupos;
  // Splits the stored text into groups of three characters and drops a shorter remainder:
  // "001002AB" gives "001" and "002". An empty or missing value gives no groups at all.
  for (int i = 0; i + 3 <= vinculos.size(); i += 3) grupos << vinculos.mid(i, 3);
  return grupos;
}

QString siapc(const Tdm& dm) {
  const RowSet r = dm.queryExercise(statements::siapc());
  return r.isEmpty() ? QString() : r.rows.first().value(0).toString().trimmed();
}

// The order is current revenue, current deduction, then the following year's pair when `anual` is
// set, then the expense checks in the same way. With all three flags true there are six entries.
// With receitas and despesas true and anual false there are three: Receita, Deducao, Despesa.
QList<Relacionamento> relacionamentos(bool receitas, bool despesas, bool anual) {
  QList<Relacionamento> lista;
  if (receitas) {
    lista << Relacionamento{Relacao::Receita, false} << Relacionamento{Relacao::Deducao, false};
    if (anual) lista << Relacionamento{Relacao::Receita, true} << Relacionamento{Relacao::Deducao, true};
  }
  if (despesas) {
    lista << Relacionamento{Relacao::Despesa, false};
    if (anual) lista << Relacionamento{Relacao::Despesa, true};
  }
  return lista;
}

QString mensagem(const Relacionamento& r) {
  const QString tabela = r.relacao == Relacao::Receita   ? QStringLiteral("Receita")
                         : r.relacao == Relacao::Deducao ? QStringLiteral("Receita de Dedução")
                                                         : QStringLiteral("Despesa");
  return "Existem Registros sem Relacionamento na " + tabela + " Adm Direta do Exercicio " +
         (r.seguinte ? QStringLiteral("Seguinte") : QStringLiteral("Atual")) + '.';
}

// Revenue takes the account filter and deduction takes the deduction filter. Expenses take neither
// and are returned after the switch, so every enum value leads to a return.
QString contagem(const Relacionamento& r, const QString& filtroContas, const QString& filtroDeducoes) {
  switch (r.relacao) {
    case Relacao::Receita: return statements::unrelatedRevenue(filtroContas);
    case Relacao::Deducao: return statements::unrelatedDeductions(filtroDeducoes);
    case Relacao::Despesa: break;
  }
  return statements::unrelatedExpenses();
}

// Chooses the records query with the same mapping as contagem, so a count and its records always
// come from the same relation and filter.
QString registros(const Relacionamento& r, const QString& filtroContas, const QString& filtroDeducoes) {
  switch (r.relacao) {
    case Relacao::Receita: return statements::unrelatedRevenueRecords(filtroContas);
    case Relacao::Deducao: return statements::unrelatedDeductionRecords(filtroDeducoes);
    case Relacao::Despesa: break;
  }
  return statements::unrelatedExpenseRecords();
}

}  // namespace checagens
