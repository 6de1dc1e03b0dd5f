#pragma once
#include <QColor>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "platform/dataset/DataSetModel.h"

// The look the suite's grids share: black text on two alternating row colours, another colour (and
// optionally bold text) for the selected row or cell, and per-window extras: a first column coloured
// when the row lacks its relationship, cells that show a picture instead of their text.
class DelegadoGrade : public QStyledItemDelegate {
  Q_OBJECT

 public:
  struct Cores {
    QColor impar;        // rows with an odd record number (the first row is record 1)
    QColor par;
    QColor selecionado;
    bool negritoSelecionado = false;
  };
  DelegadoGrade(const Cores& cores, QObject* parent);

  // The first column turns this colour when `semRelacao(row)` holds, selected or not (the selected row
  // keeps the row colour there otherwise).
  void setColunaRelacao(QColor cor, std::function<bool(int row)> semRelacao);
  // Rows for which `destaque(row)` holds take this colour instead of the alternating ones, and their
  // text turns bold when selected (the title entries of a code list).
  void setLinhasDestacadas(QColor cor, std::function<bool(int row)> destaque);
  // The cells of `coluna` show picture figura(row) (0 empty marks, 1 unmarked, 2 marked).
  void setColunaFigura(int coluna, std::function<int(int row)> figura);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  static void desenhaFigura(QPainter* painter, const QRect& rect, int figura);

 private:
  Cores cores_;
  QColor corRelacao_;
  std::function<bool(int)> semRelacao_;
  QColor corDestaque_;
  std::function<bool(int)> destaque_;
  QHash<int, std::function<int(int)>> figuras_;
};

// A read-only grid over a client data set whose current row follows the data set's cursor both ways.
class GradeDados : public QTableView {
  Q_OBJECT

 public:
  GradeDados(ClientDataSet* dados, const DelegadoGrade::Cores& cores, QWidget* parent);

  DataSetModel* modelo() const { return modelo_; }
  DelegadoGrade* delegado() const { return delegado_; }
  ClientDataSet* dados() const { return dados_; }

  // Columns: field, title (empty: the field name) and width (0: leave it).
  void setColunas(const QList<std::tuple<QString, QString, int>>& colunas);
  // Columns never narrower than their texts (codes that must be read whole).
  void setColunasInteiras(const QStringList& campos);
  int colunaDoCampo(const QString& campo) const;
  QString campoDaColuna(int coluna) const;
  // Puts the view's current row on the data set's current record.
  void sincroniza();

 signals:
  void linhaMudou();

 private:
  void aplicaLarguras();

  ClientDataSet* dados_;
  QList<std::tuple<QString, QString, int>> colunas_;
  QStringList inteiros_;
  DataSetModel* modelo_;
  DelegadoGrade* delegado_;
  bool sincronizando_ = false;
};

// A title band: the window's title in white bold on the suite's dark teal.
class QLabel;
QLabel* faixaTitulo(const QString& texto, QWidget* parent);
