#pragma once

#include "timeline/timelinestrip.h"

// The band of the panels: each panel a block as long as its duration, with its thumbnail.
class PanelStrip : public TimeLineStrip {
public:
  PanelStrip(QWidget *parent, TimeLine *timeLine, const QString &name);

  int getSelectedPanelIndex() const { return m_selectedPanelIndex; }
  void setSelectedPanelIndex(int index);

protected:
  void paintEvent(QPaintEvent *e) override;

private:
  int m_selectedPanelIndex = -1;
};

// The band of the panels' cameras.
class CameraStrip : public TimeLineStrip {
public:
  CameraStrip(QWidget *parent, TimeLine *timeLine, const QString &name);
};

// The band of one animated layer of every panel, counted from 1.
class AnimationStrip : public TimeLineStrip {
public:
  AnimationStrip(QWidget *parent, TimeLine *timeLine, int number, const QString &name);
  int getNumber() const { return m_number; }

private:
  int m_number;
};
