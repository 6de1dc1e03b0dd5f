/*
 * Keeps one report's layout rows from RB_RELATORIOS in an in-memory data set, and holds the
 * current row by its CODIGO in atual_. Every change is staged in the data set and sent by grava(),
 * which writes it with erros::gravaAlteracoes, matching on PASTA and CODIGO and comparing the
 * kComparadas columns. grava() then reloads the rows. Changes that give a row a name first take
 * the VERSAO reservation and ask the database whether that name is taken. After each reload the
 * current row is looked up again by its key.
 */
#include "reports/ArmazemLayouts.h"

#include <QSqlQuery>

#include "errors/GravaAlteracoes.h"
#include "platform/db/Firebird.h"
#include "platform/db/WriteTransaction.h"
#include "platform/ui/UserInterface.h"

namespace relatorios {
namespace {

const QString kTabela = QStringLiteral("RB_RELATORIOS");
const QString kSelecao = QStringLiteral(
    "SELECT * FROM RB_RELATORIOS WHERE PASTA = 0 AND FORMULARIO =:FORM AND COMPONENTE =:REPORT");

// What this program writes: TAMANHO, EXCLUIDO and CHAVE_VANDREL belong to other modules of the suite.
const QStringList kGravadas = {"PASTA", "CODIGO",     "NOME",   "TIPO",      "MODIFICADO",
                               "LAYOUT", "FORMULARIO", "PADRAO", "COMPONENTE"};
// Every column but the template: what must still be as it was read for a change to go through.
const QStringList kComparadas = {"NOME",       "TAMANHO", "TIPO",       "MODIFICADO",
                                 "EXCLUIDO",   "FORMULARIO", "PADRAO", "COMPONENTE", "CHAVE_VANDREL"};

// This is day zero for the MODIFICADO conversions: a stored 1.5 means 31/12/1899 at 12:00.
const QDateTime kDiaZero(QDate(1899, 12, 30), QTime(0, 0));

// Writers of layout names take turns on this table (see the header).
const QString kVez = QStringLiteral("VERSAO");

}  // namespace

ArmazemLayouts::ArmazemLayouts(QSqlDatabase db, const QString& formulario, const QString& componente)
    : db_(std::move(db)), formulario_(formulario.toUpper()), componente_(componente.toUpper()),
      dados_(QStringLiteral("cdsRelatorios")) {}

void ArmazemLayouts::carrega() {
  dados_.loadFromSql(db_, kSelecao + QStringLiteral(" ORDER BY NOME, CODIGO"),
                     QVariantMap{{QStringLiteral("FORM"), formulario_}, {QStringLiteral("REPORT"), componente_}});
  // A reload loses the cursor. The current row is found again by its key, and it is cleared when
  // that key is no longer among the rows read.
  if (atual_ && !seleciona(*atual_)) atual_.reset();
}

LinhaLayout ArmazemLayouts::linhaDe(const ClientDataSet& dados, int linha) {
  const auto valor = [&](const char* campo) { return dados.valueAt(linha, dados.fieldIndex(QLatin1String(campo))); };
  LinhaLayout l;
  l.codigo = valor("CODIGO").toInt();
  l.nome = valor("NOME").toString();
  l.modificado = paraDataHora(valor("MODIFICADO").toDouble());
  l.padrao = valor("PADRAO").toString();
  const QVariant chave = valor("CHAVE_VANDREL");
  // A row counts as supplied when CHAVE_VANDREL holds any non-null value.
  l.fornecido = chave.isValid() && !chave.isNull();
  return l;
}

QList<LinhaLayout> ArmazemLayouts::linhas() const {
  QList<LinhaLayout> resultado;
  // Before the first carrega() the list is empty.
  if (!dados_.isActive()) return resultado;
  for (int i = 0; i < dados_.recordCount(); ++i) resultado << linhaDe(dados_, i);
  return resultado;
}

QList<LinhaLayout> ArmazemLayouts::padroes() const {
  // The rows are read into a separate data set, so the rows in memory and the current row stay as
  // they were.
  ClientDataSet padroes;
  padroes.loadFromSql(db_, kSelecao + QStringLiteral(" AND PADRAO = 'S' ORDER BY NOME, CODIGO"),
                      QVariantMap{{QStringLiteral("FORM"), formulario_}, {QStringLiteral("REPORT"), componente_}});
  QList<LinhaLayout> resultado;
  for (int i = 0; i < padroes.recordCount(); ++i) resultado << linhaDe(padroes, i);
  return resultado;
}

bool ArmazemLayouts::seleciona(int codigo) {
  if (!dados_.isActive() || !dados_.locate(QStringLiteral("CODIGO"), codigo)) return false;
  atual_ = codigo;
  return true;
}

QList<LinhaLayout> ArmazemLayouts::comNome(const QString& nome) const {
  QList<LinhaLayout> resultado;
  for (const LinhaLayout& l : linhas())
    if (l.nome == nome) resultado << l;
  return resultado;
}

bool ArmazemLayouts::seleciona(const QString& nome) {
  const QList<LinhaLayout> achadas = comNome(nome);
  // A name shared by two rows selects nothing, and the current row is left as it was.
  return achadas.size() == 1 && seleciona(achadas.first().codigo);
}

bool ArmazemLayouts::nomeEmUso(const QString& nome, std::optional<int> exceto) const {
  // `exceto` lets a rename skip the row being renamed. Without it, any row of that name counts.
  for (const LinhaLayout& l : comNome(nome))
    if (!exceto || l.codigo != *exceto) return true;
  return false;
}

QString ArmazemLayouts::mensagemNomeEmUso(const QString& nome) {
  return QStringLiteral("Já existe um layout com o nome \"%1\" neste relatório. Escolha outro nome.").arg(nome);
}

LinhaLayout ArmazemLayouts::atual() const {
  if (!atual_) return {};
  // This relies on the cursor resting on the current row, which seleciona() put there with
  // locate().
  return linhaDe(dados_, dados_.currentRow());
}

QByteArray ArmazemLayouts::layoutAtual() const {
  if (!atual_) return {};
  return dados_.value(QStringLiteral("LAYOUT")).toByteArray();
}

QByteArray ArmazemLayouts::layoutDe(int codigo) const {
  QSqlQuery q = fb::exec(db_, QStringLiteral("SELECT LAYOUT FROM RB_RELATORIOS WHERE PASTA = 0 AND CODIGO = ?"),
                         {codigo});
  return q.next() ? q.value(0).toByteArray() : QByteArray();
}

void ArmazemLayouts::novaLinha(const QString& nome, const QByteArray& layout) {
  dados_.append();
  dados_.setValue(QStringLiteral("PASTA"), 0);
  // A new row is staged with CODIGO 0, and the database assigns the real key when the row is
  // stored.
  dados_.setValue(QStringLiteral("CODIGO"), 0);
  dados_.setValue(QStringLiteral("TIPO"), 1);
  dados_.setValue(QStringLiteral("MODIFICADO"), deDataHora(QDateTime::currentDateTime()));
  dados_.setValue(QStringLiteral("LAYOUT"), layout);
  dados_.setValue(QStringLiteral("NOME"), nome);
  dados_.setValue(QStringLiteral("FORMULARIO"), formulario_);
  dados_.setValue(QStringLiteral("COMPONENTE"), componente_);
  dados_.setValue(QStringLiteral("PADRAO"), QStringLiteral("N"));
  dados_.post();
}

bool ArmazemLayouts::nomeEmUsoNoBanco(const QString& nome, std::optional<int> exceto) const {
  QSqlQuery q = fb::exec(db_,
                         QStringLiteral("SELECT COUNT(*) FROM RB_RELATORIOS WHERE PASTA = 0 AND FORMULARIO = ? "
                                        "AND COMPONENTE = ? AND NOME = ? AND CODIGO <> ?"),
                         {formulario_, componente_, nome, exceto.value_or(0)});
  return q.next() && q.value(0).toInt() > 0;
}

bool ArmazemLayouts::grava(const QString* nome, std::optional<int> exceto) {
  bool gravou = false;
  bool emUso = false;
  try {
    std::optional<fb::TableReservation> vez;
    if (nome) {
      // Our turn first, then the name looked for in what every earlier turn committed; the turn ends
      // after this change's commit.
      vez.emplace(db_, kVez,
                  QStringLiteral("Outro usuário está gravando layouts de relatório neste momento; tente de novo "
                                 "em instantes."));
      emUso = nomeEmUsoNoBanco(*nome, exceto);
    }
    // When the name is taken, nothing is sent: gravou stays false, and the staged change is
    // cancelled below.
    if (!emUso)
      gravou = erros::gravaAlteracoes(db_, dados_, kTabela, {QStringLiteral("PASTA"), QStringLiteral("CODIGO")},
                                      kGravadas, nullptr, kComparadas);
  } catch (...) {
    // The staged change is dropped before the error goes on, so the data set keeps no unsent edit.
    dados_.cancelUpdates();
    throw;
  }
  if (!gravou) dados_.cancelUpdates();
  // The rows are reloaded whether the write went through or was refused, so the caller sees what
  // the database now holds, including other users' changes.
  carrega();
  // Said once the turn is over: the next writer does not wait for the user to read it.
  if (emUso) ui::showMessage(mensagemNomeEmUso(*nome), QStringLiteral("Validação"), ui::Icon::Warning);
  return gravou;
}

// The database numbers a new row: after it was stored, it is the row of that name with the highest key.
void ArmazemLayouts::selecionaNovo(const QString& nome) {
  std::optional<int> novo;
  for (const LinhaLayout& l : comNome(nome))
    if (!novo || l.codigo > *novo) novo = l.codigo;
  if (novo) seleciona(*novo);
  else atual_.reset();
}

bool ArmazemLayouts::inclui(const QString& nome, const QByteArray& layout) {
  if (!dados_.isActive()) carrega();
  novaLinha(nome, layout);
  // The current row is cleared because the cursor now rests on the staged row, whose key is still
  // 0.
  atual_.reset();
  if (!grava(&nome)) return false;
  selecionaNovo(nome);
  return true;
}

bool ArmazemLayouts::copia(const QString& nome) {
  if (!atual_) return false;
  const QByteArray layout = layoutAtual();
  novaLinha(nome, layout);
  atual_.reset();
  if (!grava(&nome)) return false;
  selecionaNovo(nome);
  return true;
}

bool ArmazemLayouts::alteraLayout(const QByteArray& layout) {
  // Supplied layouts are refused before any edit is staged.
  if (!atual_ || atual().fornecido) return false;
  dados_.edit();
  dados_.setValue(QStringLiteral("LAYOUT"), layout);
  return grava();
}

bool ArmazemLayouts::renomeia(const QString& nome) {
  if (!atual_ || atual().fornecido) return false;
  const int codigo = *atual_;
  dados_.edit();
  dados_.setValue(QStringLiteral("NOME"), nome);
  // The rename passes the row's own key, so the row does not count against its own new name.
  return grava(&nome, codigo);
}

bool ArmazemLayouts::exclui() {
  if (!atual_ || atual().fornecido) return false;
  // The deletion is only staged here, and grava() sends it.
  dados_.deleteRecord();
  atual_.reset();
  return grava();
}

bool ArmazemLayouts::marcaPadrao() {
  if (!atual_) return false;
  dados_.edit();
  dados_.setValue(QStringLiteral("PADRAO"), QStringLiteral("S"));
  return grava();
}

bool ArmazemLayouts::original() {
  if (!dados_.isActive()) carrega();
  // isEmpty() is tested first so that an empty set never enters the loop. Each change is posted
  // locally, and the single grava() below sends them all.
  for (dados_.first(); !dados_.isEmpty() && !dados_.eof(); dados_.next()) {
    if (dados_.value(QStringLiteral("PADRAO")).toString() == QLatin1String("N")) continue;
    dados_.edit();
    dados_.setValue(QStringLiteral("PADRAO"), QStringLiteral("N"));
    dados_.post();
  }
  return grava();
}

QString ArmazemLayouts::numeroScript() const {
  QSqlQuery q = fb::exec(db_, QStringLiteral("SELECT NROSCRIPT FROM VERSAO"));
  return q.next() ? q.value(0).toString() : QString();
}

QDateTime ArmazemLayouts::paraDataHora(double dias) {
  // A day has 86,400,000 milliseconds, and the value is rounded to the nearest millisecond. For
  // example, 2.25 is two days and six hours after day zero.
  return kDiaZero.addMSecs(qint64(std::llround(dias * 86400000.0)));
}

double ArmazemLayouts::deDataHora(const QDateTime& momento) {
  // This is the inverse of paraDataHora: 6 hours after day zero gives 0.25.
  return double(kDiaZero.msecsTo(momento)) / 86400000.0;
}

QString ArmazemLayouts::textoDataHora(const QDateTime& momento) {
  return momento.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

}  // namespace relatorios
