#pragma once

#include <QWidget>

// The column of strip headers beside the timeline. Until its headers are built it is an empty
// column.
class TimeLineHeader : public QWidget {
  Q_OBJECT
public:
  explicit TimeLineHeader(QWidget *parent = nullptr) : QWidget(parent) {}
};
