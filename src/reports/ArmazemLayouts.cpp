#include "reports/ArmazemLayouts.h"

#include <QSqlQuery>

#include "platform/db/Firebird.h"
#include "relationship/Gravacao.h"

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

const QDateTime kDiaZero(QDate(1899, 12, 30), QTime(0, 0));

}  // namespace

ArmazemLayouts::ArmazemLayouts(QSqlDatabase db, const QString& formulario, const QString& componente)
    : db_(std::move(db)), formulario_(formulario.toUpper()), componente_(componente.toUpper()),
      dados_(QStringLiteral("cdsRelatorios")) {}

void ArmazemLayouts::carrega() {
  dados_.loadFromSql(db_, kSelecao + QStringLiteral(" ORDER BY NOME, CODIGO"),
                     QVariantMap{{QStringLiteral("FORM"), formulario_}, {QStringLiteral("REPORT"), componente_}});
  if (!atual_.isEmpty() && !seleciona(atual_)) atual_.clear();
}

LinhaLayout ArmazemLayouts::linhaDe(const ClientDataSet& dados, int linha) {
  const auto valor = [&](const char* campo) { return dados.valueAt(linha, dados.fieldIndex(QLatin1String(campo))); };
  LinhaLayout l;
  l.codigo = valor("CODIGO").toInt();
  l.nome = valor("NOME").toString();
  l.modificado = paraDataHora(valor("MODIFICADO").toDouble());
  l.padrao = valor("PADRAO").toString();
  const QVariant chave = valor("CHAVE_VANDREL");
  l.fornecido = chave.isValid() && !chave.isNull();
  return l;
}

QList<LinhaLayout> ArmazemLayouts::linhas() const {
  QList<LinhaLayout> resultado;
  if (!dados_.isActive()) return resultado;
  for (int i = 0; i < dados_.recordCount(); ++i) resultado << linhaDe(dados_, i);
  return resultado;
}

QList<LinhaLayout> ArmazemLayouts::padroes() const {
  ClientDataSet padroes;
  padroes.loadFromSql(db_, kSelecao + QStringLiteral(" AND PADRAO = 'S' ORDER BY NOME, CODIGO"),
                      QVariantMap{{QStringLiteral("FORM"), formulario_}, {QStringLiteral("REPORT"), componente_}});
  QList<LinhaLayout> resultado;
  for (int i = 0; i < padroes.recordCount(); ++i) resultado << linhaDe(padroes, i);
  return resultado;
}

bool ArmazemLayouts::seleciona(const QString& nome) {
  if (!dados_.isActive() || !dados_.locate(QStringLiteral("NOME"), nome)) return false;
  atual_ = nome;
  return true;
}

LinhaLayout ArmazemLayouts::atual() const {
  if (atual_.isEmpty()) return {};
  return linhaDe(dados_, dados_.currentRow());
}

QByteArray ArmazemLayouts::layoutAtual() const {
  if (atual_.isEmpty()) return {};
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

bool ArmazemLayouts::grava() {
  bool gravou = false;
  try {
    gravou = relacionamento::gravaAlteracoes(db_, dados_, kTabela, {QStringLiteral("PASTA"), QStringLiteral("CODIGO")},
                                             kGravadas, kComparadas);
  } catch (...) {
    dados_.cancelUpdates();
    throw;
  }
  if (!gravou) dados_.cancelUpdates();
  carrega();
  return gravou;
}

bool ArmazemLayouts::inclui(const QString& nome, const QByteArray& layout) {
  if (!dados_.isActive()) carrega();
  novaLinha(nome, layout);
  atual_ = nome;
  return grava();
}

bool ArmazemLayouts::copia(const QString& nome) {
  if (atual_.isEmpty()) return false;
  const QByteArray layout = layoutAtual();
  novaLinha(nome, layout);
  atual_ = nome;
  return grava();
}

bool ArmazemLayouts::alteraLayout(const QByteArray& layout) {
  if (atual_.isEmpty() || atual().fornecido) return false;
  dados_.edit();
  dados_.setValue(QStringLiteral("LAYOUT"), layout);
  return grava();
}

bool ArmazemLayouts::renomeia(const QString& nome) {
  if (atual_.isEmpty() || atual().fornecido) return false;
  dados_.edit();
  dados_.setValue(QStringLiteral("NOME"), nome);
  atual_ = nome;
  return grava();
}

bool ArmazemLayouts::exclui() {
  if (atual_.isEmpty() || atual().fornecido) return false;
  dados_.deleteRecord();
  atual_.clear();
  return grava();
}

bool ArmazemLayouts::marcaPadrao() {
  if (atual_.isEmpty()) return false;
  dados_.edit();
  dados_.setValue(QStringLiteral("PADRAO"), QStringLiteral("S"));
  return grava();
}

bool ArmazemLayouts::original() {
  if (!dados_.isActive()) carrega();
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
  return kDiaZero.addMSecs(qint64(std::llround(dias * 86400000.0)));
}

double ArmazemLayouts::deDataHora(const QDateTime& momento) {
  return double(kDiaZero.msecsTo(momento)) / 86400000.0;
}

QString ArmazemLayouts::textoDataHora(const QDateTime& momento) {
  return momento.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

}  // namespace relatorios
