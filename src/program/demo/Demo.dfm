object DemoForm: TDemoForm
  Left = 200
  Top = 120
  BorderStyle = bsSingle
  BorderIcons = [biSystemMenu, biMinimize]
  Caption = 'Orvano Manager'
  ClientHeight = 304
  ClientWidth = 440
  Font.Name = 'MS Sans Serif'
  Font.Height = -11
  Position = poScreenCenter
  Icon.Resource = 'DEMOICON'
  OnCreate = FormCreate
  object pnTop: TPanel
    Left = 0
    Top = 0
    Width = 440
    Height = 48
    Align = alTop
    BevelInner = bvRaised
    BevelOuter = bvLowered
    object imgLogo: TImage
      Left = 8
      Top = 8
      Width = 32
      Height = 32
      Picture.Resource = 'DEMOICON'
    end
    object lbTitle: TLabel
      Left = 48
      Top = 10
      Width = 100
      Height = 27
      Caption = 'Orvano'
      Font.Name = 'Arial'
      Font.Height = -24
      Font.Color = clNavy
      Font.Style = [fsBold, fsItalic]
    end
    object lbSubtitle: TLabel
      Left = 150
      Top = 18
      Caption = 'Every control the windows are made of'
    end
    object shLed: TShape
      Left = 412
      Top = 17
      Width = 14
      Height = 14
      Brush.Color = clGreen
      Shape = stCircle
    end
  end
  object pgMain: TPageControl
    Left = 8
    Top = 56
    Width = 288
    Height = 200
    ActivePage = tabMixer
    object tabMixer: TTabSheet
      Caption = '&Mixer'
      object grpInput: TGroupBox
        Left = 6
        Top = 2
        Width = 126
        Height = 84
        Caption = ' Input '
        object rbAnalog: TRadioButton
          Left = 10
          Top = 18
          Width = 100
          Height = 17
          Caption = '&Analog'
          Checked = True
          OnClick = ControlClick
        end
        object rbDigital: TRadioButton
          Left = 10
          Top = 38
          Width = 100
          Height = 17
          Caption = '&Digital'
          OnClick = ControlClick
        end
        object rbOptical: TRadioButton
          Left = 10
          Top = 58
          Width = 100
          Height = 17
          Caption = 'O&ptical'
          Enabled = False
        end
      end
      object chkLoudness: TCheckBox
        Left = 8
        Top = 94
        Width = 120
        Height = 17
        Caption = ' &Loudness'
        OnClick = ControlClick
      end
      object chkMonitor: TCheckBox
        Left = 8
        Top = 114
        Width = 120
        Height = 17
        Caption = ' M&onitor'
        OnClick = chkMonitorClick
      end
      object chkLocked: TCheckBox
        Left = 8
        Top = 134
        Width = 120
        Height = 17
        Caption = ' Locked'
        Checked = True
        Enabled = False
      end
      object tckVolume: TTrackBar
        Left = 140
        Top = 2
        Width = 36
        Height = 164
        Max = 20
        Orientation = trVertical
        Frequency = 2
        Position = 6
        TickMarks = tmBottomRight
        OnChange = tckVolumeChange
      end
      object mtLeft: TDemoMeter
        Left = 182
        Top = 10
        Width = 12
        Height = 146
      end
      object mtRight: TDemoMeter
        Left = 198
        Top = 10
        Width = 12
        Height = 146
      end
      object sbMute: TSpeedButton
        Left = 220
        Top = 10
        Width = 52
        Height = 22
        Caption = 'Mute'
        GroupIndex = 1
        AllowAllUp = True
        OnClick = ControlClick
      end
      object sbSolo: TSpeedButton
        Left = 220
        Top = 34
        Width = 52
        Height = 22
        Caption = 'Solo'
        GroupIndex = 1
        AllowAllUp = True
        Down = True
        OnClick = ControlClick
      end
      object sbReset: TSpeedButton
        Left = 220
        Top = 66
        Width = 52
        Height = 22
        Caption = 'Reset'
        OnClick = ControlClick
      end
    end
    object tabFaders: TTabSheet
      Caption = '&Faders'
      object pnMeters: TPanel
        Left = 8
        Top = 2
        Width = 53
        Height = 168
        BevelOuter = bvLowered
        object lmLeft: TLevelMeter
          Left = 6
          Top = 6
          Width = 18
          Height = 156
          LumiHeight = 5
          NumLumisRed = 1
          NumLumisOrange = 12
          TimerInterval = 40
          LevelMaxHold = 3000
        end
        object lmRight: TLevelMeter
          Left = 28
          Top = 6
          Width = 18
          Height = 156
          LumiHeight = 5
          NumLumisRed = 1
          NumLumisOrange = 12
          TimerInterval = 40
          LevelMaxHold = 3000
        end
      end
      object pnStrip: TPanel
        Left = 80
        Top = 2
        Width = 53
        Height = 168
        BevelOuter = bvLowered
        object fdLeft: TSlider
          Left = 12
          Top = 12
          Height = 112
          Min = 4
          Max = 127
          Position = 100
          MoveRestriction = 6
          BtnHeight = 26
          BtnWidth = 18
          OnChange = FaderChange
        end
        object fdRight: TSlider
          Left = 36
          Top = 12
          Height = 112
          Min = 4
          Max = 127
          Position = 80
          MoveRestriction = 6
          BtnHeight = 26
          BtnWidth = 18
          OnChange = FaderChange
        end
        object sbMuteLeft: TSpeedButton
          Left = 4
          Top = 134
          Width = 20
          Height = 16
          Caption = 'M'
          GroupIndex = 2
          AllowAllUp = True
          OnClick = ControlClick
        end
        object sbMuteRight: TSpeedButton
          Left = 28
          Top = 134
          Width = 20
          Height = 16
          Caption = 'M'
          GroupIndex = 3
          AllowAllUp = True
          OnClick = ControlClick
        end
        object chkLink: TCheckBox
          Left = 19
          Top = 150
          Width = 15
          Height = 17
          OnClick = ControlClick
        end
      end
      object lbFaders: TLabel
        Left = 150
        Top = 8
        Width = 120
        Height = 80
        AutoSize = False
        WordWrap = True
        Caption = 'The mixer windows'#39' own fader and level meters. Tick Monitor on the Mixer page to see the meters move.'
      end
    end
    object tabSettings: TTabSheet
      Caption = '&Settings'
      object lbDevice: TLabel
        Left = 8
        Top = 12
        Caption = '&Device:'
        FocusControl = lstDevice
      end
      object lstDevice: TComboBox
        Left = 64
        Top = 8
        Width = 200
        Height = 21
        Style = csDropDownList
        Items.Strings = (
          'Orvano 1 - Analog 1/2'
          'Orvano 1 - Analog 3/4'
          'Orvano 2 - Digital')
        ItemIndex = 0
        OnChange = lstDeviceChange
      end
      object lbName: TLabel
        Left = 8
        Top = 40
        Caption = '&Name:'
        FocusControl = edName
      end
      object edName: TEdit
        Left = 64
        Top = 36
        Width = 200
        Height = 21
        Text = 'Studio A'
      end
      object lbLatency: TLabel
        Left = 8
        Top = 70
        Caption = 'Latency:'
      end
      object tckLatency: TTrackBar
        Left = 58
        Top = 62
        Width = 212
        Height = 32
        Min = 1
        Max = 10
        Position = 4
        OnChange = ControlClick
      end
      object bvLine: TBevel
        Left = 8
        Top = 98
        Width = 264
        Height = 2
        Shape = bsTopLine
      end
      object sbStrips: TScrollBox
        Left = 8
        Top = 106
        Width = 264
        Height = 62
        object pnStrip1: TPanel
          Left = 0
          Top = 0
          Width = 90
          Height = 40
          Caption = 'Strip 1'
        end
        object pnStrip2: TPanel
          Left = 90
          Top = 0
          Width = 90
          Height = 40
          Caption = 'Strip 2'
        end
        object pnStrip3: TPanel
          Left = 180
          Top = 0
          Width = 90
          Height = 40
          Caption = 'Strip 3'
        end
        object pnStrip4: TPanel
          Left = 270
          Top = 0
          Width = 90
          Height = 40
          Caption = 'Strip 4'
        end
      end
    end
  end
  object grpStatus: TGroupBox
    Left = 304
    Top = 56
    Width = 128
    Height = 200
    Caption = ' Status '
    object lbStatus: TLabel
      Left = 10
      Top = 20
      Width = 108
      Height = 44
      AutoSize = False
      WordWrap = True
      Caption = 'Ready'
    end
    object bvStatus: TBevel
      Left = 8
      Top = 70
      Width = 112
      Height = 120
      Shape = bsFrame
    end
    object shRect: TShape
      Left = 18
      Top = 80
      Width = 40
      Height = 30
      Brush.Color = clYellow
    end
    object shRound: TShape
      Left = 70
      Top = 80
      Width = 40
      Height = 30
      Brush.Color = clAqua
      Shape = stRoundRect
    end
    object shEllipse: TShape
      Left = 18
      Top = 120
      Width = 40
      Height = 30
      Brush.Color = clFuchsia
      Pen.Width = 2
      Shape = stEllipse
    end
    object shDash: TShape
      Left = 70
      Top = 120
      Width = 40
      Height = 30
      Brush.Style = bsClear
      Pen.Style = psDot
    end
    object lbDisabled: TLabel
      Left = 18
      Top = 162
      Caption = 'Disabled label'
      Enabled = False
    end
  end
  object btnAbout: TButton
    Left = 270
    Top = 270
    Width = 75
    Height = 25
    Caption = '&About...'
    OnClick = btnAboutClick
  end
  object btnClose: TButton
    Left = 357
    Top = 270
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Close'
    Default = True
    OnClick = btnCloseClick
  end
  object tmrMeter: TTimer
    Enabled = False
    Interval = 100
    OnTimer = tmrMeterTimer
  end
end
