object FuzzForm: TFuzzForm
  Left = 1
  Caption = 'x'#228
  ClientWidth = 100
  BorderStyle = bsDialog
  OnClose = C
  object pn: TPanel
    Align = alTop
    BevelInner = bvRaised
    object chk: TCheckBox
      Checked = True
      OnClick = N
    end
    object sb: TSpeedButton
      GroupIndex = 1
      Down = True
      OnMouseDown = M
    end
  end
  object lst: TComboBox
    Items.Strings = ('a' 'b')
    ItemIndex = 1
  end
  object pg: TPageControl
    ActivePage = tab2
    object tab: TTabSheet
    end
    object tab2: TTabSheet
      object tck: TTrackBar
        Position = 5
        Max = 9
      end
    end
  end
  object img: TImage
    Picture.Data = {07544269746D617004000000DEADBEEF}
  end
  object tmr: TTimer
    Interval = 10
    OnTimer = N
  end
end
