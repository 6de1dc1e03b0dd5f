#pragma once
#include <QDialog>
#include <QPixmap>

// The help of the field list: a picture of the SIOPE expense worksheet's areas above the explanation
// of what happens to a record left unrelated.
class TfrmHelp : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmHelp(QWidget* parent = nullptr);

  static QString texto();
  // The picture: the worksheet's areas, the main field of the fundamental-education area highlighted.
  static QPixmap figura();
};
