object DemoForm: TDemoForm
  Left = 10
  Top = 20
  BorderStyle = bsDialog
  Caption = 'Ger'#228't'
  ClientHeight = 300
  ClientWidth = 400
  Font.Name = 'Arial'
  Font.Height = -11
  OnCreate = FormCreate
  OnClose = FormClose
  object pnMain: TPanel
    Align = alTop
    Height = 120
    BevelInner = bvRaised
    BevelOuter = bvLowered
    Tag = -1
    object prA: TProbe
      Second = 2
      First = 1
    end
    object chkA: TCheckBox
      Left = 8
      Top = 4
      Caption = ' Always On &Top'
      Checked = True
      OnClick = chkAClick
    end
    object lbTitle: TLabel
      Caption = 'Orvano'
      Font.Style = [fsBold, fsItalic]
      Font.Color = clNavy
      ParentFont = False
    end
  end
  object grp: TGroupBox
    Top = 120
    Height = 60
    Caption = 'Sync'
    object rbA: TRadioButton
      Checked = True
    end
    object rbB: TRadioButton
      Checked = True
    end
  end
  object lstDevice: TComboBox
    Style = csDropDownList
    Items.Strings = (
      'Port A'
      'Port B')
    ItemIndex = 1
  end
  object edName: TEdit
    Text = 'x'
  end
  object bvLine: TBevel
    Shape = bsTopLine
  end
  object shLed: TShape
    Brush.Color = clLime
    Pen.Color = $00808080
    Shape = stRoundRect
  end
  object imgLogo: TImage
    Picture.Data = {07544269746D617004000000DEADBEEF}
  end
  object btnOk: TButton
    Caption = '&Ok'
    Default = True
    ModalResult = 1
  end
  object sbMute: TSpeedButton
    GroupIndex = 1
    AllowAllUp = True
    Down = True
    NumGlyphs = 2
  end
  object pgMain: TPageControl
    ActivePage = tabMidi
    object tabAudio: TTabSheet
      Caption = 'Audio'
    end
    object tabMidi: TTabSheet
      Caption = 'Midi'
      object prB: TProbe
        First = 3
      end
    end
  end
  object tckLatency: TTrackBar
    Position = 60
    Max = 100
    Min = 1
  end
  object ScrollBox: TScrollBox
    HorzScrollBar.Increment = 80
    HorzScrollBar.Tracking = True
  end
  object tmrPoll: TTimer
    Interval = 100
  end
end
