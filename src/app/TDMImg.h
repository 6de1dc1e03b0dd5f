#pragma once
#include <QIcon>
#include <QPixmap>

// The program's pictures: the banner of the top band, the button and menu icons and the state images of
// the generation window's status list. All are drawn here; the program ships no image files.
class TDMImg {
 public:
  TDMImg();

  static TDMImg* img();  // the living container, or nullptr

  // State images of the status list: 0 red flag, 1 green flag, 2 gear, 3 white flag.
  static QIcon estado(int indice);
  static QPixmap banner(const QSize& tamanho = QSize(695, 71));
  static QIcon sair();
  static QIcon gerar();
  static QIcon pasta();
  static QIcon lupa();
  static QIcon ampulheta();

  ~TDMImg();
  TDMImg(const TDMImg&) = delete;
  TDMImg& operator=(const TDMImg&) = delete;
};
