/*
 * Lists the print log of one origin in a read-only grid backed by a QSqlQueryModel. The
 * constructor builds the filter row and the grid, then loads the unfiltered log through FormShow.
 * Localizar passes the user, description and two masked dates to relatorios::consultaLogImpressao,
 * which returns the SQL and its values. abre runs that query, gives it to the model, and reorders
 * the columns so only the known ones show. Errors from Localizar are shown as a message, while
 * FormShow's call in the constructor is not wrapped in a handler.
 */
#include "reports/widgets/TfrmLogImp.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/db/DbError.h"
#include "platform/ui/Outcomes.h"
#include "platform/ui/UserInterface.h"
#include "reports/LogImpressao.h"

TfrmLogImp::TfrmLogImp(QSqlDatabase db, const QString& origem, QWidget* parent)
    : QDialog(parent), db_(std::move(db)), _Origem(origem) {
  setObjectName(QStringLiteral("frmLogImp"));
  setWindowTitle(QStringLiteral("Log de impressão de documentos"));
  auto* raiz = new QVBoxLayout(this);
  auto* filtros = new QHBoxLayout;
  // Each call adds one labelled column to the filter row and returns its edit, so the order of the
  // calls sets the order of the fields.
  const auto campo = [&](const QString& nome, const QString& rotulo) {
    auto* caixa = new QVBoxLayout;
    caixa->addWidget(new QLabel(rotulo, this));
    auto* e = new QLineEdit(this);
    e->setObjectName(nome);
    caixa->addWidget(e);
    filtros->addLayout(caixa);
    return e;
  };
  edUser = campo(QStringLiteral("edUser"), QStringLiteral("Usuário"));
  edDescr = campo(QStringLiteral("edDescr"), QStringLiteral("Descrição"));
  auto* periodo = new QGroupBox(QStringLiteral(" Período "), this);
  auto* p = new QHBoxLayout(periodo);
  mskD1 = new QLineEdit(periodo);
  mskD1->setObjectName(QStringLiteral("mskD1"));
  mskD2 = new QLineEdit(periodo);
  mskD2->setObjectName(QStringLiteral("mskD2"));
  for (QLineEdit* d : {mskD1, mskD2}) {
    d->setInputMask(QStringLiteral("99/99/9999;_"));
    d->setMaximumWidth(100);
  }
  p->addWidget(new QLabel(QStringLiteral("De"), periodo));
  p->addWidget(mskD1);
  p->addWidget(new QLabel(QStringLiteral("até"), periodo));
  p->addWidget(mskD2);
  filtros->addWidget(periodo);
  auto* localizar = new QPushButton(QStringLiteral("&Localizar"), this);
  localizar->setObjectName(QStringLiteral("BtnLocalizar"));
  filtros->addWidget(localizar, 0, Qt::AlignBottom);
  raiz->addLayout(filtros);

  modelo_ = new QSqlQueryModel(this);
  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setModel(modelo_);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->verticalHeader()->hide();
  raiz->addWidget(DBGrid1, 1);
  auto* sair = new QPushButton(QStringLiteral("Sair (Esc)"), this);
  sair->setObjectName(QStringLiteral("BtnSair"));
  raiz->addWidget(sair, 0, Qt::AlignRight);
  connect(sair, &QPushButton::clicked, this, &QDialog::reject);
  // An AppError raised by the search becomes an error message. By then BtnLocalizarClick has
  // already emptied the grid, so no stale rows stay next to the message.
  connect(localizar, &QPushButton::clicked, this, [this] {
    try {
      BtnLocalizarClick();
    } catch (const AppError& e) {
      ui::showMessage(e.message(), QStringLiteral("Erro"), ui::Icon::Error);
    }
  });
  resize(820, 480);
  // The log is loaded before the dialog is ever shown. Any exception here leaves the constructor,
  // because this call sits outside the handler used for Localizar.
  FormShow();
}

void TfrmLogImp::abre(const QString& sql, const QVariantList& valores) {
  // Old rows go first, so a failed prepare or exec leaves the grid empty instead of showing the
  // previous result.
  modelo_->clear();
  QSqlQuery q(db_);
  // QSqlQueryModel needs a query that is not forward-only, because it seeks rows as the view asks
  // for them.
  q.setForwardOnly(false);
  if (!q.prepare(sql)) throw DatabaseError::from(q.lastError(), sql);
  // Binding is by position: the i-th value fills the i-th placeholder, so valores must follow the
  // placeholder order of sql.
  for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
  if (!q.exec()) throw DatabaseError::from(q.lastError(), sql);
  modelo_->setQuery(std::move(q));
  // Only the entry's own columns are shown, in this order and width.
  const QList<QPair<QString, QPair<QString, int>>> colunas = {
      {"USUARIO", {"Usuário", 126}},     {"DESCRICAO", {"Descrição", 218}}, {"PROTOCOLO", {"Protocolo", 136}},
      {"DATA", {"Data", 148}},           {"IDCERT", {"Certificado Digital", 124}}};
  const QSqlRecord registro = modelo_->record();
  // Every column of the result starts hidden. Only the listed ones are shown again, so any extra
  // column the query returns stays out of sight.
  for (int c = 0; c < registro.count(); ++c) DBGrid1->setColumnHidden(c, true);
  int visual = 0;
  for (const auto& coluna : colunas) {
    const int c = registro.indexOf(coluna.first);
    // A listed column missing from the result is skipped without advancing visual, so the others
    // stay side by side. If PROTOCOLO is absent, DATA takes visual position 2.
    if (c < 0) continue;
    modelo_->setHeaderData(c, Qt::Horizontal, coluna.second.first);
    DBGrid1->setColumnHidden(c, false);
    DBGrid1->setColumnWidth(c, coluna.second.second);
    // Each found column moves from wherever it sits to the next visual slot. If DATA is logical
    // column 7, it lands at slot 3 after USUARIO, DESCRICAO and PROTOCOLO.
    DBGrid1->horizontalHeader()->moveSection(DBGrid1->horizontalHeader()->visualIndex(c), visual++);
  }
}

void TfrmLogImp::FormShow() {
  // No filters are passed, so only the origin restricts the first listing.
  const relatorios::ConsultaLog c = relatorios::consultaLogImpressao(_Origem);
  abre(c.sql, c.valores);
}

void TfrmLogImp::BtnLocalizarClick() {
  modelo_->clear();  // no rows until a search succeeds
  // An invalid date raises here, before abre runs, so the clear just above is what leaves the grid
  // empty in that case.
  const relatorios::ConsultaLog c = relatorios::consultaLogImpressao(
      _Origem, {edUser->text(), edDescr->text(), mskD1->text(), mskD2->text()});
  abre(c.sql, c.valores);
}
